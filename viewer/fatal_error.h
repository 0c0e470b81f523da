#pragma once
// The viewer's one way to stop on an error: text mode 3 back, the message on a line of its own on
// standard output, exit code 1. Nothing is cleaned up beforehand.
#include <string_view>

namespace pc {
class Machine;
}

namespace sivo {

[[noreturn]] void FatalError(pc::Machine& machine, std::string_view message);

}  // namespace sivo
