#include "platform/host/com_setup.h"

namespace pc {

// Placeholder until the host lines land: no line behind either port.
void ConfigureComLines(Machine&) {}

}  // namespace pc
