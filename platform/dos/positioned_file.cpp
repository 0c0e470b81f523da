/*
 * Keeps one descriptor for reads at given offsets that leave its position alone; with nothing
 * open, the queries return fallbacks without asking the host.
 */
#include "platform/dos/positioned_file.h"

#include "platform/dos/file_ops.h"
#include "platform/dos/host_file.h"

namespace pc {

PositionedFile::~PositionedFile() { Close(); }

bool PositionedFile::OpenRead(std::string_view name) {
  // The old descriptor goes first, so a failed open leaves nothing open.
  Close();
  fd_ = hostfile::Open(ResolveName(name), hostfile::Mode::Read);
  return fd_ >= 0;
}

std::int64_t PositionedFile::Size() const { return fd_ >= 0 ? hostfile::RegularFileSize(fd_) : -1; }

std::size_t PositionedFile::ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const {
  return fd_ >= 0 ? hostfile::ReadSomeAt(fd_, buffer, count, offset) : 0;
}

std::uint64_t PositionedFile::NextData(std::uint64_t offset) const {
  return fd_ >= 0 ? hostfile::NextData(fd_, offset) : offset;
}

void PositionedFile::Close() {
  hostfile::CloseFd(fd_);
  // Keeps a later Close or the destructor from closing a reused descriptor number.
  fd_ = -1;
}

}  // namespace pc
