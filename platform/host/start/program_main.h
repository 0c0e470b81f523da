#pragma once
// The folder start/ holds the program's start on this host: the common main (this file) with its
// command line (command_line), the host set-up that connects a machine to the host as the
// environment says (host_setup), the COM lines' set-up (com_setup), termination signals (signals),
// standard input as a text to read with the memory a load may take (standard_input), a message
// line for standard error (standard_error) and a J/N question on the terminal (terminal_question).
//
// The common main of the four programs: a machine on the real clock, connected to the host, running
// the program's body; every way out goes through the exit chain and returns its code.
#include <functional>
#include <string_view>

#include "platform/host/start/command_line.h"
#include "platform/host/start/host_setup.h"

namespace pc {
class Machine;
}  // namespace pc

namespace pc::host {

// `-h`, `--help` or `--version` prints to standard output and returns 0 before the machine is set
// up; otherwise the body runs on the parameters and options of the command line. The window's
// title is the program's name when options give none.
int RunProgram(int argc, char** argv, const std::function<void(Machine&)>& body, HostOptions options = {},
               const ProgramHelp& help = {});

}  // namespace pc::host
