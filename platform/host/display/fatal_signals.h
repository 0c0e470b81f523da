#pragma once
// The ways out a process cannot go on from (SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, which an
// uncaught exception raises too): the handler gives the terminal back as it was before the program
// took it, then ends the process with the same signal, so that a core dump is still written. It
// does only what is safe in a signal handler: one write, one tcsetattr, sigaction and raise.
#include <termios.h>

#include <string_view>

namespace pc::host {

void InstallFatalSignalHandlers();

// While a display holds the terminal on fd: its settings before, and the bytes that leave the
// program's screen (the alternate screen, a hidden cursor, mouse reports). Longer ones are cut.
void HoldTerminalForFatalSignals(int fd, const termios& before, std::string_view leave);
void ReleaseTerminalForFatalSignals();

}  // namespace pc::host
