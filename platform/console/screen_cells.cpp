/*
 * Fills, scrolls and shifts the cells of a text screen in place. Rows and columns count from 0,
 * and the end of a range belongs to it. The scrolls and shifts first limit their count to the
 * space there is, then move the surviving cells, and last blank the gap through Fill; blanking
 * first would destroy cells still to be moved.
 */
#include "platform/console/screen_cells.h"

#include <algorithm>
#include <cstring>

#include "platform/types/units.h"

namespace pc::cells {

namespace {

// Copies n cells of a row from column `from` to column `to` (the ranges may overlap).
void MoveCells(TextScreen& screen, int toRow, int to, int fromRow, int from, int n) {
  std::uint8_t* dst = screen.Span(to, toRow, n);
  std::uint8_t* src = screen.Span(from, fromRow, n);
  if (dst != nullptr && src != nullptr) {
    // A cell is two bytes, character then attribute. Shifts within a row overlap, hence memmove.
    std::memmove(dst, src, static_cast<std::size_t>(n) * 2);
    return;
  }
  // A plane that runs past the end of video memory: cell by cell, in the safe direction.
  auto copy = [&](int i) { screen.Set(to + i, toRow, screen.Char(from + i, fromRow), screen.Attr(from + i, fromRow)); };
  // A destination behind its source is copied from the end, so each cell is read before it is
  // overwritten.
  if (toRow > fromRow || (toRow == fromRow && to > from)) {
    for (int i = n - 1; i >= 0; --i) copy(i);
  } else {
    for (int i = 0; i < n; ++i) copy(i);
  }
}

}  // namespace

void Fill(TextScreen& screen, int row, int fromCol, int toCol, std::uint8_t attr) {
  if (row < 0 || row >= kScreenRows) return;
  fromCol = std::max(fromCol, 0);
  toCol = std::min(toCol, kScreenColumns - 1);
  if (fromCol > toCol) return;
  if (std::uint8_t* cells = screen.Span(fromCol, row, toCol - fromCol + 1)) {
    for (int c = 0; c <= toCol - fromCol; ++c) {
      cells[2 * c] = ' ';
      cells[2 * c + 1] = attr;
    }
    return;
  }
  for (int c = fromCol; c <= toCol; ++c) screen.Set(c, row, ' ', attr);
}

void ScrollUp(TextScreen& screen, int top, int bottom, int n, std::uint8_t attr) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  if (top > bottom || n <= 0) return;
  // Without this limit the fill below would start above top.
  n = std::min(n, bottom - top + 1);
  // Going down reads each row before it is replaced: for rows 1 to 3 and n 1, row 2 goes to 1,
  // then 3 to 2.
  for (int r = top; r + n <= bottom; ++r) MoveCells(screen, r, 0, r + n, 0, kScreenColumns);
  for (int r = bottom - n + 1; r <= bottom; ++r) Fill(screen, r, 0, kScreenColumns - 1, attr);
}

void ScrollDown(TextScreen& screen, int top, int bottom, int n, std::uint8_t attr) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  if (top > bottom || n <= 0) return;
  n = std::min(n, bottom - top + 1);
  // Runs upwards for the same reason.
  for (int r = bottom; r - n >= top; --r) MoveCells(screen, r, 0, r - n, 0, kScreenColumns);
  for (int r = top; r < top + n; ++r) Fill(screen, r, 0, kScreenColumns - 1, attr);
}

void InsertBlanks(TextScreen& screen, int row, int col, int n, std::uint8_t attr) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenColumns || n <= 0) return;
  // At column 78 a count of 5 becomes 2: nothing is left to move, and columns 78 and 79 are
  // blanked.
  n = std::min(n, kScreenColumns - col);
  MoveCells(screen, row, col + n, row, col, kScreenColumns - col - n);
  Fill(screen, row, col, col + n - 1, attr);
}

void DeleteCells(TextScreen& screen, int row, int col, int n, std::uint8_t attr) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenColumns || n <= 0) return;
  n = std::min(n, kScreenColumns - col);
  MoveCells(screen, row, col, row, col + n, kScreenColumns - col - n);
  // The gap opens at the row's right end, not at col.
  Fill(screen, row, kScreenColumns - n, kScreenColumns - 1, attr);
}

}  // namespace pc::cells
