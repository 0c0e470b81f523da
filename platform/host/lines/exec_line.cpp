#include "platform/host/lines/exec_line.h"

#include <errno.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/lines/shell_command.h"

namespace pc::host {

std::unique_ptr<ExecLine> ExecLine::Open(const std::string& command, Clock& clock, std::string& error) {
  if (command.empty()) {
    error = "kein Befehl angegeben";
    return nullptr;
  }
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    error = GermanReason(errno);
    return nullptr;
  }
  UniqueFd ours(pair[0]), theirs(pair[1]);

  int rc = 0;
  pid_t pid = StartShellCommand(command, theirs.get(), theirs.get(), rc);
  if (rc != 0) {
    error = GermanReason(rc);
    return nullptr;
  }
  theirs.Reset();
  SetNonBlocking(ours.get());
  return std::unique_ptr<ExecLine>(new ExecLine(std::move(ours), pid, clock));
}

ExecLine::~ExecLine() {
  FinishSending();
  HangUp();
  EndChild();
}

void ExecLine::OnHangUp() {
  // The child closed its end (or the line is being closed): reap it if it has ended already.
  if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
}

void ExecLine::EndChild() {
  if (pid_ <= 0) return;
  // Its input has ended: a command like "cat > file" finishes by itself.
  WaitForEnd(pid_, kEndOfInputGraceMs);
  if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
    pid_ = -1;
    return;
  }
  kill(-pid_, SIGHUP);  // its own session: the whole group, a pipeline included
  kill(pid_, SIGHUP);
  WaitForEnd(pid_, kHangUpGraceMs);
  if (waitpid(pid_, nullptr, WNOHANG) != pid_) {
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    while (waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

}  // namespace pc::host
