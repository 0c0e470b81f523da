/*
 * Returns the display to text mode before writing, so the message appears on the ordinary screen.
 */
#include "viewer/fatal_error.h"

#include "platform/machine/machine.h"
#include "viewer/display/vga_ops.h"

namespace sivo {

void FatalError(pc::Machine& machine, std::string_view message) {
  SetTextMode(machine);
  machine.standardOutput.WriteLine(message);
  machine.Exit(1);
}

}  // namespace sivo
