#include "platform/console/screen_cells.h"

#include <algorithm>
#include <cstring>

namespace pc::cells {

namespace {
constexpr std::size_t kRowBytes = kScreenColumns * 2;

std::uint8_t* RowAt(VideoMemory& video, int row) { return video.bytes.data() + row * kRowBytes; }
}  // namespace

void Fill(VideoMemory& video, int row, int fromCol, int toCol, std::uint8_t attr) {
  if (row < 0 || row >= kScreenRows) return;
  fromCol = std::max(fromCol, 0);
  toCol = std::min(toCol, kScreenColumns - 1);
  for (int c = fromCol; c <= toCol; ++c) video.Set(c, row, ' ', attr);
}

void ScrollUp(VideoMemory& video, int top, int bottom, int n, std::uint8_t attr) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  if (top > bottom || n <= 0) return;
  n = std::min(n, bottom - top + 1);
  std::memmove(RowAt(video, top), RowAt(video, top + n),
               static_cast<std::size_t>(bottom - top + 1 - n) * kRowBytes);
  for (int r = bottom - n + 1; r <= bottom; ++r) Fill(video, r, 0, kScreenColumns - 1, attr);
}

void ScrollDown(VideoMemory& video, int top, int bottom, int n, std::uint8_t attr) {
  top = std::max(top, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  if (top > bottom || n <= 0) return;
  n = std::min(n, bottom - top + 1);
  std::memmove(RowAt(video, top + n), RowAt(video, top),
               static_cast<std::size_t>(bottom - top + 1 - n) * kRowBytes);
  for (int r = top; r < top + n; ++r) Fill(video, r, 0, kScreenColumns - 1, attr);
}

void InsertBlanks(VideoMemory& video, int row, int col, int n, std::uint8_t attr) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenColumns || n <= 0) return;
  n = std::min(n, kScreenColumns - col);
  std::uint8_t* base = RowAt(video, row);
  std::memmove(base + (col + n) * 2, base + col * 2,
               static_cast<std::size_t>(kScreenColumns - col - n) * 2);
  Fill(video, row, col, col + n - 1, attr);
}

void DeleteCells(VideoMemory& video, int row, int col, int n, std::uint8_t attr) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenColumns || n <= 0) return;
  n = std::min(n, kScreenColumns - col);
  std::uint8_t* base = RowAt(video, row);
  std::memmove(base + col * 2, base + (col + n) * 2,
               static_cast<std::size_t>(kScreenColumns - col - n) * 2);
  Fill(video, row, kScreenColumns - n, kScreenColumns - 1, attr);
}

}  // namespace pc::cells
