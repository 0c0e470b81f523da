#pragma once
// The screen as the display shows it, at cell resolution: 80 x 25 cells taken from video memory
// as the display registers select them, and where the hardware cursor stands on it. With the
// registers as mode 3 leaves them this is page 0 of the text plane, cell for cell.
//
// Screen row r shows the memory row under its middle scan line: rows start at the start address
// and follow each other at the offset's width; the preset row scan moves the picture up by that
// many scan lines, so from half a character height on each screen row shows the next memory row;
// after the line compare value's scan line the lower part shows memory from address 0, row scan 0. The
// pel panning moves the picture left by whole cells only from half a cell (five dots) on; the
// lower part keeps its place when attribute 10h bit 5 is set. The cursor is where the cursor
// location register points, if that cell is on the screen and the cursor is switched on.
#include <array>
#include <cstdint>

#include "platform/machine/display_registers.h"
#include "platform/machine/video_memory.h"
#include "platform/types/units.h"

namespace pc {

inline constexpr std::size_t kScreenBytes = kScreenColumns * kScreenRows * 2;
// Character and attribute of each screen cell, row by row.
using ScreenCells = std::array<std::uint8_t, kScreenBytes>;

struct ShownScreen {
  ScreenCells cells{};
  int cursorCol = 0, cursorRow = 0;  // 0-based on the screen
  bool cursorVisible = false;
  bool cursorIsBar = false;  // a cursor of one scan line (a position marker rather than a caret)
  bool blinks = false;       // something on it blinks: the cursor, or a character with bit 7 set
  // The first screen row of the split's lower part (a still status line); kScreenRows for none.
  int splitRow = kScreenRows;

  std::uint8_t Char(int col0, int row0) const { return cells[CellIndex(col0, row0)]; }
  std::uint8_t Attr(int col0, int row0) const { return cells[CellIndex(col0, row0) + 1]; }
  static std::size_t CellIndex(int col0, int row0) {
    return static_cast<std::size_t>((row0 * kScreenColumns + col0) * 2);
  }
  bool operator==(const ShownScreen&) const = default;
};

ShownScreen ScanOut(const VideoMemory& video, const DisplayRegisters& registers);

// What scan line y of the screen (0..399) shows, for the rasterizer and the scan-out alike: row
// scan `rowScan` of the memory row that starts at cell `address` (before panning). The lines
// after the line compare value form the lower part of the split.
struct ScanLine {
  std::uint16_t address;  // cell address of the row's first cell, before panning
  int rowScan;            // scan line inside the character
  bool belowSplit;
};
ScanLine LineSource(const DisplayRegisters& registers, int y);

// Cells of the 64 KB of video memory (the CRT controller's addresses wrap there).
inline constexpr std::uint32_t kVideoCells = VideoMemory::kSize / 2;

}  // namespace pc
