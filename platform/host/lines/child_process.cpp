/*
 * Starts programs and exchanges bytes with them without waiting for them, except when one has to
 * be stopped. Start creates the channels, gives one side to the child and moves the other into a
 * ChildProcess, which owns the descriptors and the duty to reap. A channel is closed once its end
 * or an error is seen, and later calls then yield nothing. pid_ is positive only until the child
 * is reaped, and signals and waits depend on that.
 */
#include "platform/host/lines/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

#include "platform/host/lines/fd_line.h"
#include "platform/host/lines/shell_command.h"

namespace pc::host {

namespace {

constexpr int kStopGraceMs = 500;
// What is kept of its standard error until the caller takes it; a child that says more loses the
// oldest part, never blocks on it.
constexpr std::size_t kMaxMessages = 64 * 1024;

class ChildProcess final : public ChildProgram {
public:
  ChildProcess(pid_t pid, UniqueFd io, UniqueFd errors) : pid_(pid), io_(std::move(io)), errors_(std::move(errors)) {}
  ~ChildProcess() override { Stop(); }

  int OutputFd() const override { return io_.get(); }

  std::size_t ReadOutput(std::uint8_t* buffer, std::size_t n) override {
    if (!io_) return 0;
    for (;;) {
      ssize_t got = recv(io_.get(), buffer, n, MSG_DONTWAIT);
      if (got > 0) return static_cast<std::size_t>(got);
      if (got < 0 && errno == EINTR) continue;
      // The same socket carries the child's input, so from here on WriteInput takes nothing either
      // and OutputFd is -1.
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) io_.Reset();  // its output ended
      return 0;
    }
  }

  std::size_t WriteInput(const std::uint8_t* bytes, std::size_t n) override {
    if (!io_ || n == 0) return 0;
    // The count may be short, and the caller keeps the rest. Zero stands for a full socket as well
    // as for a failed send.
    ssize_t put = send(io_.get(), bytes, n, MSG_DONTWAIT | MSG_NOSIGNAL);
    return put > 0 ? static_cast<std::size_t>(put) : 0;
  }

  std::string TakeMessages() override {
    char chunk[4096];
    while (errors_) {
      ssize_t got = read(errors_.get(), chunk, sizeof chunk);
      if (got > 0) {
        messages_.append(chunk, static_cast<std::size_t>(got));
        // With 65000 bytes held and 4096 more read, the first 3560 go and 65536 stay.
        if (messages_.size() > kMaxMessages) messages_.erase(0, messages_.size() - kMaxMessages);
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) errors_.Reset();
      break;
    }
    return std::exchange(messages_, {});
  }

  std::optional<int> Ended() override {
    // After reaping pid_ is -1, which waitpid would take as any child of this process; the kept
    // exit code answers instead.
    if (pid_ > 0) Reap(WNOHANG);
    return exitCode_;
  }

  void Stop() override {
    if (pid_ <= 0) return;
    if (Reap(WNOHANG)) return;
    // The negative number addresses the process group, the second call the child itself should
    // that group not exist.
    kill(-pid_, SIGTERM);
    kill(pid_, SIGTERM);
    WaitForEnd(pid_, kStopGraceMs);
    if (Reap(WNOHANG)) return;
    kill(-pid_, SIGKILL);
    kill(pid_, SIGKILL);
    // SIGKILL cannot be caught or ignored, so this reap may wait without a time limit.
    Reap(0);
  }

private:
  // True once the child is reaped (its exit code kept).
  bool Reap(int flags) {
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid_, &status, flags)) < 0 && errno == EINTR) {
    }
    if (got != pid_) return false;
    // A child ended by a signal is reported as shells do it: SIGKILL, number 9, gives 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    pid_ = -1;
    return true;
  }

  pid_t pid_;
  UniqueFd io_;
  UniqueFd errors_;
  std::string messages_;
  std::optional<int> exitCode_;
};

class HostProgramStarter final : public ProgramStarter {
public:
  std::unique_ptr<ChildProgram> Start(const std::vector<std::string>& argv, std::string& error) override {
    int pair[2], errors[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
      error = GermanReason(errno);
      return nullptr;
    }
    // Owned at once, so that each early return below closes them. The child's ends also close here
    // when Start returns; held open, they would hide the end of its output from us.
    UniqueFd ours(pair[0]), theirs(pair[1]);
    if (pipe2(errors, O_CLOEXEC) != 0) {
      error = GermanReason(errno);
      return nullptr;
    }
    UniqueFd errorsOurs(errors[0]), errorsTheirs(errors[1]);
    int rc = 0;
    pid_t pid = StartProgram(argv, theirs.get(), theirs.get(), errorsTheirs.get(), rc);
    if (pid < 0) {
      error = GermanReason(rc);
      return nullptr;
    }
    // Each end has its own flags, so the child's side stays blocking. TakeMessages reads until
    // nothing is waiting and would hang without this.
    SetNonBlocking(ours.get());
    SetNonBlocking(errorsOurs.get());
    return std::make_unique<ChildProcess>(pid, std::move(ours), std::move(errorsOurs));
  }
};

}  // namespace

std::unique_ptr<ProgramStarter> MakeHostProgramStarter() { return std::make_unique<HostProgramStarter>(); }

}  // namespace pc::host
