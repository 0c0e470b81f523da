#include "platform/host/display/fatal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <initializer_list>

namespace pc::host {

namespace {

// What the handler needs, set up before it can run: plain data only.
struct HeldTerminal {
  int fd = -1;
  termios before{};
  char leave[512]{};
  std::size_t leaveLength = 0;
};
HeldTerminal held;
volatile std::sig_atomic_t holding = 0;

// A stack overflow is one of the faults: the handler runs on a stack of its own.
alignas(16) char handlerStack[64 * 1024];

void OnFatalSignal(int sig) {
  if (holding) {
    [[maybe_unused]] ssize_t n = ::write(held.fd, held.leave, held.leaveLength);
    ::tcsetattr(held.fd, TCSANOW, &held.before);
  }
  // SA_RESETHAND made the default action current; the signal is blocked while the handler runs,
  // so it takes effect on return: a fault that is re-executed and one sent by kill alike.
  ::raise(sig);
}

}  // namespace

void InstallFatalSignalHandlers() {
  stack_t stack{};
  stack.ss_sp = handlerStack;
  stack.ss_size = sizeof handlerStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction sa {};
  sa.sa_handler = OnFatalSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(sig, &sa, nullptr);
}

void HoldTerminalForFatalSignals(int fd, const termios& before, std::string_view leave) {
  holding = 0;
  held.fd = fd;
  held.before = before;
  held.leaveLength = std::min(leave.size(), sizeof held.leave);
  std::memcpy(held.leave, leave.data(), held.leaveLength);
  holding = 1;
}

void ReleaseTerminalForFatalSignals() { holding = 0; }

}  // namespace pc::host
