#pragma once
// Cell operations on the console's 80 x 25 window of the text plane, shared by the screen console
// and the ANSI console. Rows and columns are 0-based here; every range is clipped to the window.
#include <cstdint>

#include "platform/machine/text_plane.h"

namespace pc::cells {

// Blanks columns [fromCol, toCol] of one row with the attribute.
void Fill(TextScreen& screen, int row, int fromCol, int toCol, std::uint8_t attr);
// Rows [top, bottom] move up by n; the n rows freed at the bottom are blanked.
void ScrollUp(TextScreen& screen, int top, int bottom, int n, std::uint8_t attr);
// Rows [top, bottom] move down by n; the n rows freed at the top are blanked.
void ScrollDown(TextScreen& screen, int top, int bottom, int n, std::uint8_t attr);
// Inserts n blanks at col in a row; cells pushed past the right edge are lost.
void InsertBlanks(TextScreen& screen, int row, int col, int n, std::uint8_t attr);
// Deletes n cells at col in a row; blanks come in at the right edge.
void DeleteCells(TextScreen& screen, int row, int col, int n, std::uint8_t attr);

}  // namespace pc::cells
