/*
 * Writes bytes to a path under one deadline shared by opening and writing, so time spent waiting
 * for a FIFO's reader is missing later for its data. The descriptor is non-blocking, and the
 * waiting is done in poll.
 */
#include "platform/host/display/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace pc::host {

namespace {

using Steady = std::chrono::steady_clock;

int MsLeft(Steady::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
  // Less than a whole millisecond counts as expired. The result is never negative, which poll
  // would take as no time limit.
  return left > 0 ? static_cast<int>(left) : 0;
}

constexpr int kStepMs = 10;

// Opens the file for writing; a FIFO without a reader answers ENXIO: look again until one comes.
int OpenWithin(const std::string& path, Steady::time_point deadline) {
  for (;;) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    if ((errno != ENXIO && errno != EINTR) || MsLeft(deadline) == 0) return -1;
    // Without a descriptor there is nothing to watch, so poll merely sleeps between attempts.
    poll(nullptr, 0, kStepMs);
  }
}

bool WriteWithin(int fd, std::string_view bytes, Steady::time_point deadline) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    const int left = MsLeft(deadline);
    if (left == 0) return false;
    pollfd p{fd, POLLOUT, 0};
    // The result is not needed: after room, a timeout or a signal, the next write and MsLeft
    // decide.
    poll(&p, 1, left);
  }
  return true;
}

}  // namespace

bool WriteOutputFile(const std::string& path, std::string_view bytes, int waitMs) {
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(waitMs);
  const int fd = OpenWithin(path, deadline);
  if (fd < 0) return false;
  const bool written = WriteWithin(fd, bytes, deadline);
  // close comes first so that it also runs after a failed write.
  return ::close(fd) == 0 && written;
}

}  // namespace pc::host
