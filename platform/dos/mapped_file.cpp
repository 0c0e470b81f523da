#include "platform/dos/mapped_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/dos/file_ops.h"
#include "platform/dos/host_file.h"

namespace pc {

// Windows are whole pages, so that every one starts where a mapping may.
MappedFile::MappedFile(std::size_t pieceSize, std::size_t windowSize)
    : pieceSize_(std::max<std::size_t>(pieceSize, 1)),
      windowSize_(std::max((std::min(windowSize, SIZE_MAX - kPageSize) + kPageSize - 1) /
                               kPageSize * kPageSize,
                           kPageSize)) {}

MappedFile::~MappedFile() { Close(); }

bool MappedFile::OpenRead(std::string_view name) {
  Close();
  fd_ = hostfile::Open(ResolveName(name), hostfile::Mode::Read);
  return Opened();
}

bool MappedFile::OpenStandardInput() {
  Close();
  fd_ = hostfile::DuplicateStandardInput();
  // A file given from where a reader before left off is read from there on, not mapped from its
  // start.
  if (fd_ >= 0 && hostfile::PastStart(fd_)) {
    reading_ = true;
    return true;
  }
  return Opened();
}

bool MappedFile::Opened() {
  if (fd_ < 0) return false;
  std::int64_t size = hostfile::RegularFileSize(fd_);
  stream_ = size < 0;
  size_ = size > 0 ? static_cast<std::uint64_t>(size) : 0;
  reading_ = size_ == 0 || !MapWindow();
  return true;
}

bool MappedFile::MapWindow() {
  // A file cut short meanwhile is read up to its new end only (past it, a view would fault).
  std::int64_t now = hostfile::RegularFileSize(fd_);
  size_ = std::min(size_, now > 0 ? static_cast<std::uint64_t>(now) : 0);
  if (windowAt_ >= size_) return false;
  windowLength_ = static_cast<std::size_t>(std::min<std::uint64_t>(windowSize_, size_ - windowAt_));
  windowUsed_ = 0;
  // A window of the usual size is set up in one call instead of a page fault every few pages.
  window_ = hostfile::MapForReading(fd_, windowAt_, windowLength_, windowLength_ <= kWindowSize);
  return window_ != nullptr;
}

void MappedFile::Unmap() {
  hostfile::Unmap(window_, windowLength_);
  window_ = nullptr;
}

std::string_view MappedFile::Next() {
  if (fd_ < 0 || whole_) return {};
  if (reading_) {
    if (!buffer_) buffer_ = PageBuffer(pieceSize_);
    if (!stream_) return {buffer_.data(), hostfile::ReadSome(fd_, buffer_.data(), pieceSize_)};
    long n = hostfile::ReadOnce(fd_, buffer_.data(), pieceSize_);
    interrupted_ = n < 0 && errno == EINTR;
    return {buffer_.data(), n > 0 ? static_cast<std::size_t>(n) : 0};
  }
  if (window_ != nullptr && windowUsed_ == windowLength_) {
    windowAt_ += windowLength_;
    Unmap();
    if (windowAt_ >= size_) return {};
    if (!MapWindow()) {
      // The host refuses this window: the rest is read instead, from where the window began.
      reading_ = hostfile::SeekTo(fd_, windowAt_);
      return reading_ ? Next() : std::string_view();
    }
  }
  if (window_ == nullptr) return {};
  std::size_t n = std::min(pieceSize_, windowLength_ - windowUsed_);
  std::string_view piece(window_ + windowUsed_, n);
  windowUsed_ += n;
  return piece;
}

std::string_view MappedFile::Whole() {
  if (window_ == nullptr || windowAt_ != 0 || windowUsed_ != 0 || windowLength_ != size_) return {};
  windowUsed_ = windowLength_;
  whole_ = true;
  return {window_, windowLength_};
}

void MappedFile::Release(std::string_view part) const {
  if (!whole_ || part.data() < window_ || part.data() + part.size() > window_ + windowLength_) return;
  // The pages it touches, the first and last perhaps shared with its neighbours.
  const auto at = static_cast<std::size_t>(part.data() - window_);
  const std::size_t from = at / kPageSize * kPageSize;
  const std::size_t to = (at + part.size() + kPageSize - 1) / kPageSize * kPageSize;
  if (to > from) hostfile::ReleaseView(window_ + from, to - from);
}

bool MappedFile::Is(std::string_view name) const {
  return fd_ >= 0 && hostfile::IsOpenFile(fd_, ResolveName(name));
}

void MappedFile::Close() {
  Unmap();
  hostfile::CloseFd(fd_);
  fd_ = -1;
  size_ = windowAt_ = 0;
  windowLength_ = windowUsed_ = 0;
  reading_ = false;
  stream_ = false;
  interrupted_ = false;
  whole_ = false;
}

}  // namespace pc
