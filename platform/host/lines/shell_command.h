#pragma once
// Starts `sh -c COMMAND` as a far end of ours: standard input and output on the descriptors given,
// standard error the program's, nothing else of the program's open in it, the signals the program
// handles back at their defaults, and a session of its own, so Ctrl-C at the program does not reach
// it. Returns its pid, or -1 with err set to the errno of the failure.
#include <string>

#include <sys/types.h>

namespace pc::host {

pid_t StartShellCommand(const std::string& command, int input, int output, int& err);

// Waits up to ms for the process to end (not for its group); a signal cuts the wait short. It
// does not reap it.
void WaitForEnd(pid_t pid, int ms);

}  // namespace pc::host
