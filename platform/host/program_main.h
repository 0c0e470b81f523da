#pragma once
// The common main of the four programs: a machine on the real clock, connected to the host, running
// the program's body; every way out goes through the exit chain and returns its code.
#include <functional>

#include "platform/host/host_setup.h"

namespace pc {

class Machine;

// The window's title is the program's name when options give none.
int RunProgram(int argc, char** argv, const std::function<void(Machine&)>& body, HostOptions options = {});

}  // namespace pc
