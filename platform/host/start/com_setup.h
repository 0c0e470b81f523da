#pragma once
// Puts the host lines named by PC_COM1 and PC_COM2 behind the machine's UARTs. With onScreen, what
// a line tells the user (the pty's path) is also written on the console: standard error is then
// held back while the screen is drawn on the terminal, and the user needs the path at once.
namespace pc {
class Machine;
}  // namespace pc

namespace pc::host {

void ConfigureComLines(Machine& machine, bool onScreen = false);

}  // namespace pc::host
