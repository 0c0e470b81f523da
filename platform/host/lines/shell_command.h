#pragma once
// Starts a far end of ours: standard input and output on the descriptors given, standard error
// the program's (or the descriptor given), nothing else of the program's open in it, the signals
// the program handles back at their defaults, and a session of its own, so Ctrl-C at the program
// does not reach it. Each returns its pid, or -1 with err set to the errno of the failure.
#include <string>
#include <vector>

#include <sys/types.h>

namespace pc::host {

// `sh -c COMMAND`.
pid_t StartShellCommand(const std::string& command, int input, int output, int& err);

// argv[0] looked for in PATH, without a shell; errorOutput -1 keeps the program's standard error.
pid_t StartProgram(const std::vector<std::string>& argv, int input, int output, int errorOutput, int& err);

// Waits up to ms for the process to end (not for its group); a signal cuts the wait short. It
// does not reap it.
void WaitForEnd(pid_t pid, int ms);

}  // namespace pc::host
