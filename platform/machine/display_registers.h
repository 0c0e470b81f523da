#pragma once
// The display registers that decide what the screen shows of text video memory, in the units the
// scan-out works in: addresses count character cells (two bytes of memory each), scan lines count
// from the top of the 400-line screen. The values are those mode 3 leaves, so a machine that
// nobody reprograms shows page 0 of 80 x 25.
#include <cstdint>

namespace pc {

struct DisplayRegisters {
  std::uint16_t startAddress = 0;   // cell shown at the top left
  std::uint8_t offset = 40;         // memory row width in units of two cells
  std::uint16_t lineCompare = 0x3FF;  // last scan line of the upper part; below it memory from 0
  std::uint8_t presetRowScan = 0;   // scan line of the first character row shown at the top
  std::uint8_t maxScanLine = 15;    // character height - 1
  std::uint8_t pelPanning = 8;      // attribute register 13h (8 = no shift in 9-dot text)
  bool splitIgnoresPanning = false; // attribute 10h bit 5: the part below the split is not panned
  bool lineGraphics = true;         // attribute 10h bit 2: ninth dot of C0h-DFh repeats the eighth
  bool blinkEnabled = true;         // attribute 10h bit 3: bit 7 of an attribute blinks
  bool paletteEnabled = true;       // attribute address bit 5: off shows a black screen
  std::uint16_t cursorLocation = 0; // cell of the cursor
  std::uint8_t cursorStart = 13;    // first scan line of the cursor
  std::uint8_t cursorEnd = 14;      // last scan line of the cursor
  bool cursorDisabled = false;      // cursor start bit 5

  int RowCells() const { return offset * 2; }
  bool operator==(const DisplayRegisters&) const = default;
};

}  // namespace pc
