#pragma once
// The renderer's logic, without the host: compares the shown screen with what a surface
// shows and draws only the cells that changed. A surface smaller than 80 x 25 shows the part of
// the screen that holds the cursor and moves with it (sideways only for a caret: beside a position
// marker a narrow surface shows the screen's left columns). Still rows at the bottom of the screen
// (the lower part of a split, such as a status line) stay on the surface's last rows, and the
// rows just above them are shown first: the upper rows come into view only for the cursor. The
// ncurses surface is one implementation; tests record.
#include <array>
#include <cstdint>
#include <string>

#include "platform/machine/scan_out.h"

namespace pc::host {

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

// Where the screen shows its cursor, and whether the surface's own cursor goes there.
struct PaintCursor {
  int col = 0, row = 0;
  bool onScreen = false;  // a caret or a position marker stands there: the part shown keeps it
  bool caret = false;     // the surface's cursor shows it
};

class ScreenPainter {
public:
  void Paint(const ScreenCells& cells, const PaintCursor& cursor, PaintSurface& surface, int stillRows = 0);
  // The next paint draws every cell (the surface was resized or disturbed).
  void Invalidate() { valid_ = false; }
  // The surface is smaller than the screen, so only a part of it shows.
  bool ShowsPart() const { return rows_ >= 0 && (rows_ < kScreenRows || columns_ < kScreenColumns); }

private:
  // Moves the part shown so that the cursor is in it; true when it moved.
  bool FollowCursor(const PaintCursor& cursor, int windowRows, int showColumns, int stillRows);

  ScreenCells shown_{};
  bool valid_ = false;
  int rows_ = -1, columns_ = -1;
  int top_ = 0, left_ = 0;  // the screen cell shown in the surface's top left corner
  int still_ = 0;
};

// The screen as it stays in the terminal after the program: the rows down to the cursor or the
// last one with something on it, at most `columns` wide, trailing blanks on black removed, each
// ended by CR LF; with `colours`, non-default attributes as SGR sequences (bright foregrounds
// as 90-97 when `brightColours`, else as bold).
std::string FinalScreenText(const ScreenCells& cells, int cursorRow, int columns, bool colours,
                            bool brightColours);

}  // namespace pc::host
