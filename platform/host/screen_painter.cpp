/*
 * Draws the PC screen onto a surface and turns its final state into terminal text. Paint compares
 * each cell with the copy of the last screen and puts only the differences, unless a new size or
 * Invalidate has voided that copy. FinalScreenText keeps no state. Both read cells as pairs of
 * character and attribute, row by row.
 */
#include "platform/host/screen_painter.h"

#include <algorithm>

#include "platform/console/pc_colours.h"
#include "platform/console/row_trim.h"
#include "platform/types/cp437.h"

namespace pc {

namespace {
std::size_t At(int row, int col) { return static_cast<std::size_t>((row * kScreenColumns + col) * 2); }

// The foreground is ignored because it does not show on a blank; a coloured background makes the
// cell content.
bool BlankOnBlack(const ScreenCells& cells, int row, int col) {
  std::uint8_t ch = cells[At(row, col)];
  return (ch == ' ' || ch == 0) && (cells[At(row, col) + 1] & 0x70) == 0;
}

// PC colour numbers as SGR colour numbers (the mapping is its own inverse).

void AppendSgr(std::string& out, std::uint8_t attr, bool brightColours) {
  if (attr == 0x07) {
    out += "\x1b[0m";
    return;
  }
  int fore = attr & 0x0F, back = (attr >> 4) & 0x07;
  // Starting with 0 clears what the previous cell set, such as bold. Attribute 0x0C gives 0;91;40
  // with bright colours, else 0;1;31;40.
  out += "\x1b[0;";
  if (fore >= 8) out += brightColours ? "9" : "1;3";
  else out += "3";
  out += std::to_string(kPcAnsiColour[fore & 7]) + ";4" + std::to_string(kPcAnsiColour[back]) + "m";
}
}  // namespace

void ScreenPainter::Paint(const ScreenCells& cells, int cursorCol, int cursorRow, bool cursorVisible,
                          PaintSurface& surface) {
  int rows = surface.Rows(), columns = surface.Columns();
  if (rows != rows_ || columns != columns_) {
    rows_ = rows;
    columns_ = columns;
    valid_ = false;
  }
  if (!valid_) surface.Clear();
  int showRows = std::min(rows, kScreenRows), showColumns = std::min(columns, kScreenColumns);
  for (int r = 0; r < showRows; ++r) {
    for (int c = 0; c < showColumns; ++c) {
      std::size_t i = At(r, c);
      if (valid_ && cells[i] == shown_[i] && cells[i + 1] == shown_[i + 1]) continue;
      surface.Put(r, c, cells[i], cells[i + 1]);
    }
  }
  // Cells outside a small surface are stored too although they were not put; a size change voids
  // the copy, so they are drawn once they fit.
  shown_ = cells;
  valid_ = true;
  bool onSurface = cursorRow >= 0 && cursorRow < showRows && cursorCol >= 0 && cursorCol < showColumns;
  // The inner max keeps the upper bound at 0 for a surface without rows or columns, as std::clamp
  // needs low <= high.
  surface.PlaceCursor(std::clamp(cursorRow, 0, std::max(showRows - 1, 0)),
                      std::clamp(cursorCol, 0, std::max(showColumns - 1, 0)), cursorVisible && onSurface);
  surface.Present();
}

std::string FinalScreenText(const ScreenCells& cells, int cursorRow, int columns, bool colours,
                            bool brightColours) {
  columns = std::clamp(columns, 0, kScreenColumns);
  int lastRow = std::clamp(cursorRow, 0, kScreenRows - 1);
  for (int r = kScreenRows - 1; r > lastRow; --r) {
    bool empty = true;
    // All 80 columns are searched, so content beyond a narrower width still keeps its row.
    for (int c = 0; c < kScreenColumns && empty; ++c) empty = BlankOnBlack(cells, r, c);
    if (!empty) {
      lastRow = r;
      break;
    }
  }
  std::string out;
  for (int r = 0; r <= lastRow; ++r) {
    int length = TrimmedLength(columns, [&](int c) { return BlankOnBlack(cells, r, c); });
    int attr = -1;
    for (int c = 0; c < length; ++c) {
      // Bit 7 is dropped, so cells differing only there share one sequence.
      std::uint8_t cellAttr = cells[At(r, c) + 1] & 0x7F;
      if (colours && cellAttr != attr) {
        AppendSgr(out, cellAttr, brightColours);
        attr = cellAttr;
      }
      AppendUtf8(out, Cp437ToUnicode(cells[At(r, c)]));
    }
    if (colours && attr != -1 && attr != 0x07) out += "\x1b[0m";
    out += "\r\n";
  }
  return out;
}

}  // namespace pc
