#include "platform/host/exec_line.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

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

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, theirs.get(), STDOUT_FILENO);
  // Standard error stays the program's; nothing else of the program's reaches the child, not even
  // a descriptor that someone left open without close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGHUP, SIGINT, SIGTERM, SIGQUIT}) sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string script = command;
  char sh[] = "/bin/sh", dashC[] = "-c";
  char* argv[] = {sh, dashC, script.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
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

namespace {

// Waits up to ms for the child to end (not for its group); a signal cuts the wait short.
void WaitForEnd(pid_t pid, int ms) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return;
  pollfd p{pidfd, POLLIN, 0};
  poll(&p, 1, ms);
  close(pidfd);
}

}  // namespace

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
