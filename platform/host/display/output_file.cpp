#include "platform/host/display/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "platform/host/lines/fd_line.h"

namespace pc::host {

namespace {

using Steady = std::chrono::steady_clock;

int MsLeft(Steady::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool WriteOutputFile(const std::string& path, std::string_view bytes, int waitMs) {
  const Steady::time_point deadline = Steady::now() + std::chrono::milliseconds(waitMs);
  constexpr int kStepMs = 10;
  UniqueFd fd;
  for (;;) {
    fd.Reset(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666));
    if (fd) break;
    // A FIFO without a reader answers ENXIO: look again until one comes.
    if ((errno != ENXIO && errno != EINTR) || MsLeft(deadline) == 0) return false;
    poll(nullptr, 0, kStepMs);
  }
  while (!bytes.empty()) {
    ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    const int left = MsLeft(deadline);
    if (left == 0) return false;
    pollfd p{fd.get(), POLLOUT, 0};
    poll(&p, 1, left);
  }
  return ::close(fd.Release()) == 0;
}

}  // namespace pc::host
