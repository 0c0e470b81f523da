#pragma once
// The common main of the four programs: a machine on the real clock, connected to the host, running
// the program's body; every way out goes through the exit chain and returns its code.
#include <functional>

namespace pc {

class Machine;

int RunProgram(int argc, char** argv, const std::function<void(Machine&)>& body);

}  // namespace pc
