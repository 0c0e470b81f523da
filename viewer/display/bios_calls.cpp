// Stand-ins for the BIOS video services until the platform has them.
#include "platform/machine/machine.h"
#include "viewer/display/vga_ops.h"

namespace sivo {

void SetCursorPosition(pc::Machine& machine, std::uint8_t column, std::uint8_t windowRow) {
  machine.SetCursor0(column, windowRow + 1);
}

void SetTextMode(pc::Machine& machine) {
  machine.bda.Write16(pc::bda::kColumns, 80);
  machine.bda.Write16(pc::bda::kPageSize, 4000);
  machine.bda.Write8(pc::bda::kRowsMinus1, 24);
  for (std::size_t i = 0; i < 4000; i += 2) {
    machine.video.bytes[i] = ' ';
    machine.video.bytes[i + 1] = 0x07;
  }
  machine.SetCursor0(0, 0);
}

}  // namespace sivo
