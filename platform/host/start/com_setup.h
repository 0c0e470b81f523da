#pragma once
// Puts the host lines named by PC_COM1 and PC_COM2 behind the machine's UARTs. With onScreen, what
// a line tells the user (the pty's path) is also written on the console: standard error is then
// held back while the screen is drawn on the terminal, and the user needs the path at once.
// At the program's end each line's queue drains before the screen closes; bytes a line could not
// send are told in red on the screen and on standard error, and the exit code becomes 1.
#include <string>

namespace pc {
class Machine;
}  // namespace pc

namespace pc::host {

// Returns the message of a setting that is wrong in itself (the program must not start); empty
// otherwise.
std::string ConfigureComLines(Machine& machine, bool onScreen = false);

}  // namespace pc::host
