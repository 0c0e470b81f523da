#include "platform/console/standard_output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/console/ansi_console.h"

namespace pc {

StandardOutput::~StandardOutput() { Flush(); }

void StandardOutput::Write(std::string_view bytes) {
  switch (target_) {
    case Target::Console: ansi_.Write(bytes); break;
    case Target::Capture: captured_.append(bytes); break;
    case Target::HostFd:
      pending_.append(bytes);
      if (pending_.size() >= 65536) Flush();
      break;
  }
}

void StandardOutput::Flush() {
  if (pending_.empty()) return;
  std::size_t done = 0;
  while (done < pending_.size()) {
    ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a closed pipe: the rest is lost, as under DOS
    done += static_cast<std::size_t>(n);
  }
  pending_.clear();
}

}  // namespace pc
