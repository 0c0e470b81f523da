#pragma once
// Wheel notches turned since the last call: positive towards the user (down the text).
namespace pc {
class Machine;
}

namespace sivo {

int TakeWheelNotches(pc::Machine& machine);

}  // namespace sivo
