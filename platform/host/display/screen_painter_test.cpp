#include "platform/host/display/screen_painter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc::host {
namespace {

// Records what the painter draws.
struct RecordingSurface : PaintSurface {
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

PaintCursor Caret(int col, int row) { return {col, row, true, true}; }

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
  painter.Paint(cells, Caret(0, 0), surface);
  EXPECT_EQ(surface.puts.size(), 2000u);
  EXPECT_EQ(surface.clears, 1);

  surface.puts.clear();
  SetCell(cells, 3, 7, 'x');
  SetCell(cells, 24, 79, ' ', 0x1F);  // an attribute change alone counts
  painter.Paint(cells, Caret(8, 3), surface);
  EXPECT_EQ(surface.puts, (std::vector<std::pair<int, int>>{{3, 7}, {24, 79}}));
  EXPECT_EQ(surface.clears, 1);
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
  painter.Paint(cells, Caret(70, 22), surface);  // the part from row 3, column 11 holds the cursor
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
  painter.Paint(cells, Caret(70, 22), surface);
  EXPECT_EQ(surface.clears, 2);
  EXPECT_EQ(surface.puts.size(), 2000u);
  EXPECT_TRUE(surface.cursorVisible);

  surface.rows = 0;  // a terminal shrunk to nothing breaks nothing
  surface.columns = 0;
  painter.Paint(cells, Caret(0, 0), surface);
  EXPECT_FALSE(surface.cursorVisible);
}

// Each cell names its place (the row in the character, the column in the attribute); which
// screen row and column does the surface show at its top left corner and down its first column?
ScreenCells Named() {
  ScreenCells cells;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) SetCell(cells, r, c, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(c));
  return cells;
}

struct Drawn : RecordingSurface {
  std::vector<int> rowOf = std::vector<int>(25, -1);
  int leftColumn = -1;
  void Put(int row, int col, std::uint8_t ch, std::uint8_t attr) override {
    if (col == 0) rowOf[static_cast<std::size_t>(row)] = ch;
    if (row == 0 && col == 0) leftColumn = attr;
  }
};

TEST(ScreenPainter, ShortTerminalFollowsTheCursorAndKeepsTheStatusRowAtTheBottom) {
  ScreenCells cells = Named();
  ScreenPainter painter;
  Drawn surface;
  surface.rows = 24;
  painter.Paint(cells, Caret(0, 5), surface);
  EXPECT_EQ(surface.rowOf[0], 0);
  EXPECT_EQ(surface.rowOf[23], 23);
  painter.Paint(cells, Caret(0, 24), surface);  // the prompt on the last row comes into view
  EXPECT_EQ(surface.rowOf[0], 1);
  EXPECT_EQ(surface.rowOf[23], 24);
  EXPECT_EQ(surface.cursorRow, 23);
  painter.Paint(cells, Caret(0, 10), surface);  // moving up within the part shown moves nothing
  EXPECT_EQ(surface.rowOf[0], 1);
  EXPECT_EQ(surface.cursorRow, 9);
  painter.Paint(cells, PaintCursor{}, surface);  // nor does hiding the cursor
  EXPECT_EQ(surface.rowOf[0], 1);
  EXPECT_FALSE(surface.cursorVisible);
  // Beside a split the part shown is chosen afresh from each screen: the viewer's marker on the
  // top row brings it into view, the marker gone shows the rows next to the status line again.
  Drawn split;
  split.rows = 24;
  ScreenPainter painter2;
  PaintCursor marker{79, 0, true, false};
  painter2.Paint(cells, marker, split, 1);
  EXPECT_EQ(split.rowOf[0], 0);
  EXPECT_FALSE(split.cursorVisible);
  painter2.Paint(cells, PaintCursor{}, split, 1);
  EXPECT_EQ(split.rowOf[0], 1);
  EXPECT_EQ(split.rowOf[22], 23);
  EXPECT_EQ(split.rowOf[23], 24);
}

// Which part a short or narrow surface shows of a fresh screen.
TEST(ScreenPainter, PartShownForTheCursorAndTheSplit) {
  const PaintCursor none{};
  struct Case {
    const char* what;
    int rows, columns, still;
    PaintCursor cursor;
    int top, left;     // the screen cell in the surface's top left corner
    int cursorAt;      // the surface row of the cursor
  } const kCases[] = {
      {"text above a status line, no cursor shown (the viewer at the end)", 24, 80, 1, none, 1, 0, -1},
      {"the marker on the top row (the viewer at the start)", 24, 80, 1, {79, 0, true, false}, 0, 0, 0},
      {"the marker lower down", 24, 80, 1, {79, 12, true, false}, 1, 0, 11},
      {"a caret on the last text row", 24, 80, 1, {5, 23, true, true}, 1, 0, 22},
      {"a caret in the status line", 24, 80, 1, {5, 24, true, true}, 1, 0, 23},
      {"a short surface stays next to the split", 10, 80, 1, none, 15, 0, -1},
      {"and rises to the cursor", 10, 80, 1, {0, 4, true, true}, 4, 0, 0},
      {"two still rows", 24, 80, 2, none, 1, 0, -1},
      {"no split, no cursor shown: the top", 24, 80, 0, none, 0, 0, -1},
      {"no split, a caret on the 25th row", 24, 80, 0, {0, 24, true, true}, 1, 0, 23},
      {"narrow, the marker in the last column: the left edge", 24, 60, 1, {79, 3, true, false}, 1, 0, 2},
      {"narrow, a caret far right", 24, 60, 0, {70, 3, true, true}, 0, 11, 3},
      {"narrow, no cursor shown: the left edge", 24, 60, 1, none, 1, 0, -1},
      {"a tall surface shows all, split or not", 25, 80, 1, none, 0, 0, -1},
  };
  const ScreenCells cells = Named();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    ScreenPainter painter;
    Drawn surface;
    surface.rows = c.rows;
    surface.columns = c.columns;
    painter.Paint(cells, c.cursor, surface, c.still);
    // Rows run on from the top one down to the still rows, which end the surface.
    std::vector<int> rows(25, -1);
    int window = c.rows < 25 ? c.rows - c.still : 25;
    for (int r = 0; r < c.rows; ++r) rows[static_cast<std::size_t>(r)] = r < window ? c.top + r : 25 - c.rows + r;
    EXPECT_EQ(surface.rowOf, rows);
    EXPECT_EQ(surface.leftColumn, c.left);
    if (c.cursorAt >= 0) {
      EXPECT_EQ(surface.cursorRow, c.cursorAt);
    }
    EXPECT_EQ(surface.cursorVisible, c.cursor.caret);
  }
}

TEST(ScreenPainter, InvalidateRepaintsAll) {
  ScreenPainter painter;
  RecordingSurface surface;
  ScreenCells cells = Blank();
  painter.Paint(cells, Caret(0, 0), surface);
  surface.puts.clear();
  painter.Invalidate();
  painter.Paint(cells, PaintCursor{}, surface);
  EXPECT_EQ(surface.puts.size(), 2000u);
  EXPECT_FALSE(surface.cursorVisible);
}

TEST(FinalScreen, KeepsRowsDownToTheCursorOrLastContent) {
  ScreenCells cells = Blank();
  SetCell(cells, 0, 0, 'A');
  SetCell(cells, 0, 1, 0x84);  // ä
  EXPECT_EQ(FinalScreenText(cells, 2, 80, false, false), "A\xC3\xA4\r\n\r\n\r\n");
  SetCell(cells, 5, 79, 'z');
  EXPECT_EQ(FinalScreenText(cells, 0, 80, false, false).size(), std::string("A\xC3\xA4\r\n").size() + 4 * 2 + 79 + 3);
  EXPECT_EQ(FinalScreenText(cells, 0, 60, false, false), "A\xC3\xA4\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST(FinalScreen, ColoursAsSgr) {
  ScreenCells cells = Blank();
  SetCell(cells, 0, 0, 'R', 0x0C);
  SetCell(cells, 0, 1, 'g', 0x07);
  SetCell(cells, 0, 3, ' ', 0x10);  // blue background counts as content
  EXPECT_EQ(FinalScreenText(cells, 0, 80, true, true), "\x1b[0;91;40mR\x1b[0mg \x1b[0;30;44m \x1b[0m\r\n");
  EXPECT_EQ(FinalScreenText(cells, 0, 80, true, false).substr(0, 12), "\x1b[0;1;31;40m");
}

}  // namespace
}  // namespace pc::host
