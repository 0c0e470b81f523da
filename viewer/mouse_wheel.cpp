#include "viewer/mouse_wheel.h"

namespace sivo {

// The platform keeps no record of the wheel yet.
int TakeWheelNotches(pc::Machine&) { return 0; }

}  // namespace sivo
