#pragma once
// The renderer's logic, without the host: compares the shown screen with what a surface
// shows and draws only the cells that changed, clipped to the surface's size (a terminal smaller
// than 80x25 shows what fits). The ncurses surface is one implementation; tests record.
#include <array>
#include <cstdint>
#include <string>

#include "platform/machine/scan_out.h"

namespace pc {

class PaintSurface {
public:
  virtual ~PaintSurface() = default;
  virtual int Rows() const = 0;
  virtual int Columns() const = 0;
  // Blanks the whole surface; a full repaint follows.
  virtual void Clear() = 0;
  virtual void Put(int row, int col, std::uint8_t ch, std::uint8_t attr) = 0;
  virtual void PlaceCursor(int row, int col, bool visible) = 0;
  // Shows what was drawn.
  virtual void Present() = 0;
};

class ScreenPainter {
public:
  void Paint(const ScreenCells& cells, int cursorCol, int cursorRow, bool cursorVisible, PaintSurface& surface);
  // The next paint draws every cell (the surface was resized or disturbed).
  void Invalidate() { valid_ = false; }

private:
  ScreenCells shown_{};
  bool valid_ = false;
  int rows_ = -1, columns_ = -1;
};

// The screen as it stays in the terminal after the program: the rows down to the cursor or the
// last one with something on it, at most `columns` wide, trailing blanks on black removed, each
// ended by CR LF; with `colours`, non-default attributes as SGR sequences (bright foregrounds
// as 90-97 when `brightColours`, else as bold).
std::string FinalScreenText(const ScreenCells& cells, int cursorRow, int columns, bool colours,
                            bool brightColours);

}  // namespace pc
