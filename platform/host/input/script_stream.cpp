#include "platform/host/input/script_stream.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace pc::host {

std::unique_ptr<ScriptStream> ScriptStream::Open(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct stat st {};
  // A directory opens on the host, but reading it fails.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  auto stream = std::unique_ptr<ScriptStream>(new ScriptStream(fd, S_ISREG(st.st_mode)));
  if (stream->regular_) stream->left_ = static_cast<std::size_t>(st.st_size);
  return stream;
}

ScriptStream::~ScriptStream() { Close(); }

void ScriptStream::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

ScriptStream::Got ScriptStream::ReadPiece(std::string& text) {
  if (end_) return Got::kEnd;
  const std::size_t had = text.size();
  // A short file takes a piece of its size (and a little for what it may have grown by), not the
  // whole piece cleared for it.
  const std::size_t want = regular_ ? std::min(kPieceBytes, left_ + kGrowthBytes) : kPieceBytes;
  text.resize(had + want);
  ssize_t n;
  do n = ::read(fd_, text.data() + had, want);
  while (n < 0 && errno == EINTR);
  text.resize(had + static_cast<std::size_t>(n > 0 ? n : 0));
  left_ -= std::min(left_, static_cast<std::size_t>(n > 0 ? n : 0));
  noWriter_ = false;
  if (n > 0) return Got::kText;
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Got::kNothingYet;
  if (n == 0 && !regular_) {
    // A pipe or FIFO reads 0 also before its first writer has come; it has ended only when the
    // writers that came have gone (poll's hang-up).
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) == 0 || !(p.revents & POLLHUP)) {
      struct stat st {};
      if (fstat(fd_, &st) == 0 && S_ISFIFO(st.st_mode)) {
        noWriter_ = true;
        return Got::kNothingYet;
      }
    }
  }
  end_ = true;
  Close();
  return Got::kEnd;
}

}  // namespace pc::host
