#pragma once
// Connects a machine to the real host as the environment says: PC_DISPLAY, PC_KEYS, PC_SCREEN,
// PC_COM1, PC_COM2, PC_PRINTER, and where standard output goes.
namespace pc {

class Machine;

void ConfigureHost(Machine& machine);

}  // namespace pc
