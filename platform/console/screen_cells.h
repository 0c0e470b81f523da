#pragma once
// Cell operations on page 0 of the mode-3 screen, shared by the screen console and the ANSI
// console. Rows and columns are 0-based here; every range is clipped to the screen.
#include <cstdint>

#include "platform/machine/video_memory.h"

namespace pc::cells {

// Blanks columns [fromCol, toCol] of one row with the attribute.
void Fill(VideoMemory& video, int row, int fromCol, int toCol, std::uint8_t attr);
// Rows [top, bottom] move up by n; the n rows freed at the bottom are blanked.
void ScrollUp(VideoMemory& video, int top, int bottom, int n, std::uint8_t attr);
// Rows [top, bottom] move down by n; the n rows freed at the top are blanked.
void ScrollDown(VideoMemory& video, int top, int bottom, int n, std::uint8_t attr);
// Inserts n blanks at col in a row; cells pushed past the right edge are lost.
void InsertBlanks(VideoMemory& video, int row, int col, int n, std::uint8_t attr);
// Deletes n cells at col in a row; blanks come in at the right edge.
void DeleteCells(VideoMemory& video, int row, int col, int n, std::uint8_t attr);

}  // namespace pc::cells
