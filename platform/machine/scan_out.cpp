/*
 * Builds the shown screen row by row: LineSource turns a scan line into a memory row, and ScanOut
 * copies cells from there, noting the split, the cursor and blinking on the way.
 */
#include "platform/machine/scan_out.h"

namespace pc {

namespace {

int CharHeight(const DisplayRegisters& r) { return r.maxScanLine + 1; }

// Whole cells the pel panning shifts the picture by, rounded to the nearer cell.
int PanCells(const DisplayRegisters& r) {
  // Values 0 to 7 mean 1 to 8 dots, 8 and up none: 3 gives 4 dots and no shift, 4 gives 5 dots and
  // one cell.
  int dots = r.pelPanning >= 8 ? 0 : r.pelPanning + 1;
  return dots >= 5 ? 1 : 0;
}

}  // namespace

ScanLine LineSource(const DisplayRegisters& r, int y) {
  int height = CharHeight(r);
  if (y > r.lineCompare) {
    // The line after the compare value counts as 0: with 384, y = 385 starts memory row 0.
    int line = y - r.lineCompare - 1;
    return {static_cast<std::uint16_t>(line / height * r.RowCells()), line % height, true};
  }
  int line = y + r.presetRowScan;
  return {static_cast<std::uint16_t>(r.startAddress + line / height * r.RowCells()), line % height, false};
}

ShownScreen ScanOut(const VideoMemory& video, const DisplayRegisters& r) {
  ShownScreen shown;
  int height = CharHeight(r);
  int pan = PanCells(r);
  // No cell number equals -1, so a switched-off cursor never matches below.
  int cursorAt = r.cursorDisabled || r.cursorStart > r.cursorEnd ? -1 : r.cursorLocation;
  for (int row = 0; row < kScreenRows; ++row) {
    // The memory row under the middle scan line: half a row of scroll or more shows the next.
    ScanLine source = LineSource(r, row * height + height / 2);
    std::uint32_t first = source.address;
    if (source.belowSplit && shown.splitRow == kScreenRows) shown.splitRow = row;
    if (!source.belowSplit || !r.splitIgnoresPanning) first += static_cast<std::uint32_t>(pan);
    for (int col = 0; col < kScreenColumns; ++col) {
      std::uint32_t cell = (first + static_cast<std::uint32_t>(col)) % kVideoCells;
      std::size_t i = ShownScreen::CellIndex(col, row);
      shown.cells[i] = video.bytes[cell * 2];
      shown.cells[i + 1] = video.bytes[cell * 2 + 1];
      // The split can show one cell twice; the topmost match keeps the cursor.
      if (static_cast<int>(cell) == cursorAt && !shown.cursorVisible) {
        shown.cursorVisible = true;
        shown.cursorCol = col;
        shown.cursorRow = row;
      }
    }
  }
  shown.cursorIsBar = shown.cursorVisible && r.cursorStart == r.cursorEnd;
  shown.blinks = shown.cursorVisible;
  // Attributes sit at odd indexes.
  for (std::size_t i = 1; r.blinkEnabled && !shown.blinks && i < shown.cells.size(); i += 2)
    shown.blinks = (shown.cells[i] & 0x80) != 0;
  return shown;
}

}  // namespace pc
