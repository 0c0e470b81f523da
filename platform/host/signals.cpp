#include "platform/host/signals.h"

#include <csignal>
#include <initializer_list>

namespace pc::host {

namespace {
volatile std::sig_atomic_t pendingSignal = 0;

void Note(int sig) { pendingSignal = sig; }
}  // namespace

void InstallTerminationSignals() {
  struct sigaction sa {};
  sa.sa_handler = Note;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a blocking poll() wakes up at once
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a closed peer is silence, not death
}

int TakePendingSignal() {
  int sig = pendingSignal;
  pendingSignal = 0;
  return sig;
}

}  // namespace pc::host
