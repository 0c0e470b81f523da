#pragma once
// A local program as the far end: "exec:COMMAND" runs `sh -c COMMAND` in its own session with its
// standard input and output on a socket pair (standard error stays ours). Closing the line, or
// the program's end, ends the child: what was sent is left to it and its input ends, it has a
// second to finish on its own, then SIGHUP to its process group, SIGKILL if it is still there
// after half a second, and it is always reaped. The command is the user's own setting; running it
// is the point. DTR is not passed on.
#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/host/lines/fd_line.h"

namespace pc::host {

class ExecLine final : public FdLine {
public:
  static constexpr int kEndOfInputGraceMs = 1000;
  static constexpr int kHangUpGraceMs = 500;

  static std::unique_ptr<ExecLine> Open(const std::string& command, Clock& clock, std::string& error);
  ~ExecLine() override;

  pid_t pid() const { return pid_; }

private:
  ExecLine(UniqueFd fd, pid_t pid, Clock& clock) : FdLine(std::move(fd), Kind::kSocket, clock), pid_(pid) {}
  void OnHangUp() override;
  void EndChild();

  pid_t pid_;
};

}  // namespace pc::host
