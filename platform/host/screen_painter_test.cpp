/*
 * Drives ScreenPainter with surfaces that record calls instead of drawing, and FinalScreenText
 * with screens built cell by cell. A painter remembers the last screen, so the order of Paint
 * calls within a test matters. Clearing puts between two paints isolates what the next one draws,
 * while clears and presents go on counting.
 */
#include "platform/host/screen_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc {
namespace {

// Records what the painter draws.
struct RecordingSurface : PaintSurface {
  // Paint asks for the size at every call, so changing these between two paints acts as a resize.
  int rows = 25, columns = 80;
  int clears = 0, presents = 0;
  std::vector<std::pair<int, int>> puts;
  int cursorRow = -1, cursorCol = -1;
  bool cursorVisible = false;

  int Rows() const override { return rows; }
  int Columns() const override { return columns; }
  void Clear() override { ++clears; }
  void Put(int row, int col, std::uint8_t, std::uint8_t) override { puts.emplace_back(row, col); }
  void PlaceCursor(int row, int col, bool visible) override {
    cursorRow = row;
    cursorCol = col;
    cursorVisible = visible;
  }
  void Present() override { ++presents; }
};

// Grey on black spaces count as blank at the end of a row, and 0x07 is the attribute written as a
// plain reset.
ScreenCells Blank() {
  ScreenCells cells;
  for (std::size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  return cells;
}

void SetCell(ScreenCells& cells, int row, int col, std::uint8_t ch, std::uint8_t attr = 0x07) {
  cells[static_cast<std::size_t>((row * 80 + col) * 2)] = ch;
  cells[static_cast<std::size_t>((row * 80 + col) * 2 + 1)] = attr;
}

TEST(ScreenPainter, DrawsEverythingFirstThenOnlyChangedCells) {
  ScreenPainter painter;
  RecordingSurface surface;
  ScreenCells cells = Blank();
  painter.Paint(cells, 0, 0, true, surface);
  EXPECT_EQ(surface.puts.size(), 2000u);
  EXPECT_EQ(surface.clears, 1);

  surface.puts.clear();
  SetCell(cells, 3, 7, 'x');
  SetCell(cells, 24, 79, ' ', 0x1F);  // an attribute change alone counts
  painter.Paint(cells, 8, 3, true, surface);
  // Cells are compared row by row, so the recorded order is fixed: row 3 before row 24.
  EXPECT_EQ(surface.puts, (std::vector<std::pair<int, int>>{{3, 7}, {24, 79}}));
  EXPECT_EQ(surface.clears, 1);
  // Paint takes the column before the row, PlaceCursor the row first: 8, 3 arrives as row 3,
  // column 8.
  EXPECT_EQ(surface.cursorRow, 3);
  EXPECT_EQ(surface.cursorCol, 8);
  EXPECT_EQ(surface.presents, 2);
}

TEST(ScreenPainter, SmallSurfaceShowsThePartWithTheCursorAndGrowingRepaints) {
  ScreenPainter painter;
  RecordingSurface surface;
  surface.rows = 20;
  surface.columns = 60;
  ScreenCells cells = Blank();
  painter.Paint(cells, 70, 22, true, surface);  // the part from row 3, column 11 holds the cursor
  EXPECT_TRUE(painter.ShowsPart());
  EXPECT_EQ(surface.puts.size(), 20u * 60u);
  for (auto [r, c] : surface.puts) {
    ASSERT_LT(r, 20);
    ASSERT_LT(c, 60);
  }
  EXPECT_TRUE(surface.cursorVisible);
  EXPECT_EQ(surface.cursorRow, 19);
  EXPECT_EQ(surface.cursorCol, 59);

  surface.puts.clear();
  surface.rows = 30;
  surface.columns = 100;
  painter.Paint(cells, 70, 22, true, surface);
  // The new size voids the remembered screen, hence a second Clear and a full repaint. 30x100 is
  // clipped to the screen's 25x80, which makes 2000 puts.
  EXPECT_EQ(surface.clears, 2);
  EXPECT_EQ(surface.puts.size(), 2000u);
  EXPECT_TRUE(surface.cursorVisible);

  surface.rows = 0;  // a terminal shrunk to nothing breaks nothing
  surface.columns = 0;
  painter.Paint(cells, 0, 0, true, surface);
  // With no rows or columns the cursor cannot lie on the surface, so it is hidden although the
  // call asked for it.
  EXPECT_FALSE(surface.cursorVisible);
}

// Each row names itself; where does each surface row come from?
struct Drawn : RecordingSurface {
  // Holds the character last put in column 0 of each surface row, or -1 where none was. Writing
  // each screen row's number there as its character makes the source of a surface row readable.
  std::vector<int> rowOf = std::vector<int>(25, -1);
  void Put(int row, int col, std::uint8_t ch, std::uint8_t) override {
    if (col == 0) rowOf[static_cast<std::size_t>(row)] = ch;
  }
};

TEST(ScreenPainter, ShortTerminalFollowsTheCursorAndKeepsTheStatusRowAtTheBottom) {
  ScreenCells cells = Blank();
  for (int r = 0; r < 25; ++r) SetCell(cells, r, 0, static_cast<std::uint8_t>(r));
  ScreenPainter painter;
  Drawn surface;
  surface.rows = 24;
  painter.Paint(cells, 0, 5, true, surface);
  EXPECT_EQ(surface.rowOf[0], 0);
  EXPECT_EQ(surface.rowOf[23], 23);
  painter.Paint(cells, 0, 24, true, surface);  // the prompt on the last row comes into view
  EXPECT_EQ(surface.rowOf[0], 1);
  EXPECT_EQ(surface.rowOf[23], 24);
  EXPECT_EQ(surface.cursorRow, 23);
  painter.Paint(cells, 0, 10, true, surface);  // moving up within the part shown moves nothing
  EXPECT_EQ(surface.rowOf[0], 1);
  EXPECT_EQ(surface.cursorRow, 9);
  // A split's lower part (the status line) stays on the last row; the window above follows.
  Drawn split;
  split.rows = 24;
  ScreenPainter painter2;
  painter2.Paint(cells, 0, 23, true, split, 1);
  EXPECT_EQ(split.rowOf[23], 24);
  EXPECT_EQ(split.rowOf[22], 23);
  EXPECT_EQ(split.rowOf[0], 1);
  EXPECT_EQ(split.cursorRow, 22);
}

TEST(ScreenPainter, InvalidateRepaintsAll) {
  ScreenPainter painter;
  RecordingSurface surface;
  ScreenCells cells = Blank();
  painter.Paint(cells, 0, 0, true, surface);
  surface.puts.clear();
  // The cells are unchanged, so without this call the second paint would put nothing.
  painter.Invalidate();
  painter.Paint(cells, 0, 0, false, surface);
  EXPECT_EQ(surface.puts.size(), 2000u);
  EXPECT_FALSE(surface.cursorVisible);
}

TEST(FinalScreen, KeepsRowsDownToTheCursorOrLastContent) {
  ScreenCells cells = Blank();
  SetCell(cells, 0, 0, 'A');
  SetCell(cells, 0, 1, 0x84);  // ä
  // The cursor on row 2 keeps two empty rows after the text, each a bare CR LF; 0x84 becomes two
  // bytes of UTF-8.
  EXPECT_EQ(FinalScreenText(cells, 2, 80, false, false), "A\xC3\xA4\r\n\r\n\r\n");
  SetCell(cells, 5, 79, 'z');
  // Row 0 takes 5 bytes, rows 1 to 4 take 2 each, and row 5 has 79 spaces, the z and CR LF: 5 + 8
  // + 82 = 95.
  EXPECT_EQ(FinalScreenText(cells, 0, 80, false, false).size(), std::string("A\xC3\xA4\r\n").size() + 4 * 2 + 79 + 3);
  // At 60 columns the z is cut off, yet it still keeps row 5, so six line ends come out.
  EXPECT_EQ(FinalScreenText(cells, 0, 60, false, false), "A\xC3\xA4\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST(FinalScreen, ColoursAsSgr) {
  ScreenCells cells = Blank();
  SetCell(cells, 0, 0, 'R', 0x0C);
  SetCell(cells, 0, 1, 'g', 0x07);
  SetCell(cells, 0, 3, ' ', 0x10);  // blue background counts as content
  // The blank in column 2 has the same attribute as the g and adds no sequence. The last cell's
  // attribute is not 0x07, so a reset closes the row.
  EXPECT_EQ(FinalScreenText(cells, 0, 80, true, true), "\x1b[0;91;40mR\x1b[0mg \x1b[0;30;44m \x1b[0m\r\n");
  // The 12 characters are exactly the first sequence, with bold and 31 in place of 91.
  EXPECT_EQ(FinalScreenText(cells, 0, 80, true, false).substr(0, 12), "\x1b[0;1;31;40m");
}

}  // namespace
}  // namespace pc
