#include "platform/host/display/screen_painter.h"

#include <algorithm>

#include "platform/console/pc_colours.h"
#include "platform/console/row_trim.h"
#include "platform/types/cp437.h"

namespace pc::host {

namespace {
std::size_t At(int row, int col) { return static_cast<std::size_t>((row * kScreenColumns + col) * 2); }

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
  out += "\x1b[0;";
  if (fore >= 8) out += brightColours ? "9" : "1;3";
  else out += "3";
  out += std::to_string(kPcAnsiColour[fore & 7]) + ";4" + std::to_string(kPcAnsiColour[back]) + "m";
}
}  // namespace

bool ScreenPainter::FollowCursor(const PaintCursor& cursor, int windowRows, int showColumns, int stillRows) {
  const int upperRows = kScreenRows - stillRows;
  const int lowestTop = std::max(upperRows - windowRows, 0);
  const bool cursorAbove = cursor.onScreen && cursor.row >= 0 && cursor.row < upperRows;
  int top = top_, left = left_;
  if (stillRows > 0) {
    // Beside a split the rows next to it belong to the still rows (the end of a text above its
    // status line); the part shown goes higher only as far as the cursor needs.
    top = cursorAbove ? std::min(cursor.row, lowestTop) : lowestTop;
  } else if (cursorAbove) {
    if (cursor.row < top) top = cursor.row;
    if (cursor.row >= top + windowRows) top = cursor.row - windowRows + 1;
  }
  top = std::clamp(top, 0, lowestTop);
  // A cursor the screen does not show has no place on it: the part shown stays where it is. Only
  // a caret is followed sideways; a narrow surface shows a position marker's screen from its left
  // edge, where the text begins, and the marker only when it falls within.
  if (cursor.onScreen && cursor.caret) {
    if (cursor.col < left) left = cursor.col;
    if (cursor.col >= left + showColumns) left = cursor.col - showColumns + 1;
  }
  left = std::clamp(left, 0, std::max(kScreenColumns - showColumns, 0));
  bool moved = top != top_ || left != left_;
  top_ = top;
  left_ = left;
  return moved;
}

void ScreenPainter::Paint(const ScreenCells& cells, const PaintCursor& cursor, PaintSurface& surface, int stillRows) {
  int rows = surface.Rows(), columns = surface.Columns();
  int showRows = std::clamp(rows, 0, kScreenRows), showColumns = std::clamp(columns, 0, kScreenColumns);
  // Still rows are kept only where the surface is short, and never all of it.
  int still = showRows < kScreenRows ? std::clamp(stillRows, 0, std::max(showRows - 1, 0)) : 0;
  int windowRows = showRows - still;
  if (rows != rows_ || columns != columns_ || still != still_) {
    rows_ = rows;
    columns_ = columns;
    still_ = still;
    valid_ = false;
  }
  if (FollowCursor(cursor, windowRows, showColumns, still)) valid_ = false;
  if (!valid_) surface.Clear();
  auto screenRow = [&](int r) { return r < windowRows ? top_ + r : kScreenRows - still + (r - windowRows); };
  for (int r = 0; r < showRows; ++r) {
    int sr = screenRow(r);
    for (int c = 0; c < showColumns; ++c) {
      std::size_t i = At(sr, left_ + c);
      if (valid_ && cells[i] == shown_[i] && cells[i + 1] == shown_[i + 1]) continue;
      surface.Put(r, c, cells[i], cells[i + 1]);
    }
  }
  shown_ = cells;
  valid_ = true;
  int cursorAt = cursor.row >= kScreenRows - still ? windowRows + cursor.row - (kScreenRows - still) : cursor.row - top_;
  int cursorColumn = cursor.col - left_;
  bool onSurface = cursorAt >= 0 && cursorAt < showRows && cursorColumn >= 0 && cursorColumn < showColumns &&
                   cursor.row >= 0 && cursor.row < kScreenRows;
  surface.PlaceCursor(std::clamp(cursorAt, 0, std::max(showRows - 1, 0)),
                      std::clamp(cursorColumn, 0, std::max(showColumns - 1, 0)), cursor.caret && onSurface);
  surface.Present();
}

std::string FinalScreenText(const ScreenCells& cells, int cursorRow, int columns, bool colours,
                            bool brightColours) {
  columns = std::clamp(columns, 0, kScreenColumns);
  int lastRow = std::clamp(cursorRow, 0, kScreenRows - 1);
  for (int r = kScreenRows - 1; r > lastRow; --r) {
    bool empty = true;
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

}  // namespace pc::host
