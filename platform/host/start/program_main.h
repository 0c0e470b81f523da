#pragma once
// The folder start/ holds the program's start on this host: the common main (this file), the host
// set-up that connects a machine to the host as the environment says (host_setup), the COM lines'
// set-up (com_setup), termination signals (signals), and standard input as a text to read with the
// memory a load may take (standard_input).
//
// The common main of the four programs: a machine on the real clock, connected to the host, running
// the program's body; every way out goes through the exit chain and returns its code.
#include <functional>
#include <string_view>

#include "platform/host/start/host_setup.h"

namespace pc {
class Machine;
}  // namespace pc

namespace pc::host {

// What `--help` prints (English, for Linux users who try it first; the program itself speaks
// German): the text, then the version line. `--version` prints the version line alone.
struct ProgramHelp {
  std::string_view name;  // as installed: "velmora"
  std::string_view text;  // usage and a few lines, each ending in a newline
};

// `--help` or `--version` as the first parameter prints to standard output and returns 0 before
// the machine is set up; anything else runs the body. The window's title is the program's name
// when options give none.
int RunProgram(int argc, char** argv, const std::function<void(Machine&)>& body, HostOptions options = {},
               const ProgramHelp& help = {});

}  // namespace pc::host
