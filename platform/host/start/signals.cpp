#include "platform/host/start/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace pc::host {

namespace {
volatile std::sig_atomic_t pendingSignal = 0;
// Self-pipe: the handler writes a byte so that a wait blocked in poll() wakes even when the signal
// arrives just before it blocks.
int wakePipe[2] = {-1, -1};

void Note(int sig) {
  pendingSignal = sig;
  if (wakePipe[1] >= 0) {
    int saved = errno;
    [[maybe_unused]] ssize_t n = ::write(wakePipe[1], "", 1);
    errno = saved;
  }
}
}  // namespace

void InstallTerminationSignals() {
  if (wakePipe[0] < 0 && ::pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
    wakePipe[0] = wakePipe[1] = -1;
  struct sigaction sa {};
  sa.sa_handler = Note;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking poll() wakes up at once
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a closed peer is silence, not death
}

// The handler sets the flag before it writes to the pipe, so while the flag is clear there is
// nothing to drain and a poll point costs no system call. The flag is cleared before the drain:
// a signal arriving in between leaves the flag set for the next poll point.
int TakePendingSignal() {
  int sig = pendingSignal;
  if (sig == 0) return 0;
  pendingSignal = 0;
  if (wakePipe[0] >= 0) {
    char drain[64];
    while (::read(wakePipe[0], drain, sizeof drain) > 0) {
    }
  }
  return sig;
}

bool SignalPending() { return pendingSignal != 0; }

int SignalWakeFd() { return wakePipe[0]; }

TerminationNotice& TerminationSignals() {
  class Notice final : public TerminationNotice {
  public:
    int Take() override { return TakePendingSignal(); }
    bool Pending() const override { return SignalPending(); }
    int WakeFd() const override { return SignalWakeFd(); }
  };
  static Notice notice;
  return notice;
}

}  // namespace pc::host
