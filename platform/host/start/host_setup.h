#pragma once
// Connects a machine to the real host as the environment says: PC_DISPLAY, PC_KEYS, PC_SCREEN,
// PC_JOYSTICK, PC_MOUSE, PC_COM1, PC_COM2, PC_PRINTER, and where standard output goes.
#include <string>

namespace pc {
class Machine;
}  // namespace pc

namespace pc::host {

struct HostOptions {
  std::string title;             // of the window
  bool windowByDefault = false;  // an unset PC_DISPLAY means the window where one can be opened
  // A converter in a pipe: with standard output not a terminal, no screen is drawn (the console's
  // teletype output goes to standard error as lines, as without a display).
  bool screenOnlyForTerminalOutput = false;
};

void ConfigureHost(Machine& machine, const HostOptions& options = {});

}  // namespace pc::host
