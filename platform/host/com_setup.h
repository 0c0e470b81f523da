#pragma once
// Puts the host lines named by PC_COM1 and PC_COM2 behind the machine's UARTs.
namespace pc {

class Machine;

void ConfigureComLines(Machine& machine);

}  // namespace pc
