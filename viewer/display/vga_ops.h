#pragma once
// The viewer's only code that touches the video hardware registers and the BIOS data area: a
// virtual screen wider and taller than the display, moved by whole characters with the start
// address and by scan lines and pixels with the preset row scan and the pel panning, every move
// in step with the vertical retrace; the split at the line compare value keeps the status line
// (video memory from address 0) still at the bottom.
#include <cstdint>

namespace pc {
class Machine;
}

namespace sivo {

struct VgaState {
  std::uint16_t startBase = 0;  // cell at which the scrolling window's memory begins
  std::uint16_t lastScan = 0;   // preset row scan written last
};

// Sets up a virtual screen of columns x rows cells whose scrolling window starts at cell base, the
// part below the split not panned.
bool InitVirtualScreen(pc::Machine& machine, VgaState& vga, std::int16_t columns, std::int16_t rows,
                       std::int16_t base);
// Shows the virtual screen from pan pixels to the right and fine scan lines down, at the end of
// the next vertical retrace (after a second one when the row scan changes). The viewer's clock.
bool SetScrollPosition(pc::Machine& machine, VgaState& vga, std::int16_t pan, std::int16_t fine);
void SetLineCompare(pc::Machine& machine, std::uint16_t scanLine);
void SetCursorShape(pc::Machine& machine, std::uint8_t first, std::uint8_t last);
// Window row 0 is the first row of the text window (memory row 1).
void SetCursorPosition(pc::Machine& machine, std::uint8_t column, std::uint8_t windowRow);
// Mode 3, 80 x 25 colour text: also undoes every register and BIOS value set here.
void SetTextMode(pc::Machine& machine);

}  // namespace sivo
