#include "platform/machine/scan_out.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace pc {
namespace {

// Video memory whose every cell names its own memory row and column: char = row, attr = column.
VideoMemory Numbered(int columns) {
  VideoMemory v;
  for (std::size_t cell = 0; cell < kVideoCells; ++cell) {
    v.bytes[cell * 2] = static_cast<std::uint8_t>(cell / static_cast<std::size_t>(columns));
    v.bytes[cell * 2 + 1] = static_cast<std::uint8_t>(cell % static_cast<std::size_t>(columns));
  }
  return v;
}

// The registers as the viewer sets them: 160 columns, the window from cell 160, split at 384.
DisplayRegisters Viewer() {
  DisplayRegisters r;
  r.offset = 80;
  r.startAddress = 160;
  r.lineCompare = 384;
  return r;
}

TEST(ScanOut, Mode3ShowsPage0CellForCellWithTheHardwareCursor) {
  auto m = MakeTestMachine();
  m->console.GotoXY(12, 7);
  m->console.Write("abc");
  ShownScreen shown = m->NextScreen();
  EXPECT_TRUE(std::equal(shown.cells.begin(), shown.cells.end(), m->video.bytes.begin()));
  EXPECT_TRUE(shown.cursorVisible);
  EXPECT_EQ(shown.cursorCol, 14);
  EXPECT_EQ(shown.cursorRow, 6);
  EXPECT_EQ(shown.splitRow, kScreenRows);  // no split
  DisplayRegisters viewer;
  viewer.lineCompare = 384;
  EXPECT_EQ(ScanOut(m->video, viewer).splitRow, 24);
}

struct Case {
  const char* name;
  void (*change)(DisplayRegisters&);
  int screenRow, screenCol;
  int memoryRow, memoryCol;  // what that screen cell shows
};

const Case kCases[] = {
    {"window row 0", [](DisplayRegisters&) {}, 0, 0, 1, 0},
    {"window row 23", [](DisplayRegisters&) {}, 23, 79, 24, 79},
    {"status line below the split", [](DisplayRegisters&) {}, 24, 5, 0, 5},
    {"start address moves by a column", [](DisplayRegisters& r) { r.startAddress += 3; }, 0, 0, 1, 3},
    {"row scan 7 keeps the row", [](DisplayRegisters& r) { r.presetRowScan = 7; }, 0, 0, 1, 0},
    {"row scan 8 rounds to the next row", [](DisplayRegisters& r) { r.presetRowScan = 8; }, 0, 0, 2, 0},
    {"row scan leaves the status line", [](DisplayRegisters& r) { r.presetRowScan = 15; }, 24, 0, 0, 0},
    {"pan of 4 dots keeps the column", [](DisplayRegisters& r) { r.pelPanning = 3; }, 0, 0, 1, 0},
    {"pan of 5 dots rounds to the next", [](DisplayRegisters& r) { r.pelPanning = 4; }, 0, 0, 1, 1},
    {"pan moves the status line too", [](DisplayRegisters& r) { r.pelPanning = 4; }, 24, 0, 0, 1},
    {"unless 10h bit 5 keeps it", [](DisplayRegisters& r) { r.pelPanning = 4; r.splitIgnoresPanning = true; }, 24, 0, 0, 0},
    {"split at 0: all from address 0", [](DisplayRegisters& r) { r.lineCompare = 0; }, 3, 0, 3, 0},
};

TEST(ScanOut, RowsColumnsAndSplitAsTheRegistersSelectThem) {
  VideoMemory v = Numbered(160);
  for (const Case& c : kCases) {
    DisplayRegisters r = Viewer();
    c.change(r);
    ShownScreen shown = ScanOut(v, r);
    EXPECT_EQ(shown.Char(c.screenCol, c.screenRow), c.memoryRow) << c.name;
    EXPECT_EQ(shown.Attr(c.screenCol, c.screenRow), c.memoryCol) << c.name;
  }
}

TEST(ScanOut, CursorWhereTheLocationIsShownAndOnlyWhenSwitchedOn) {
  VideoMemory v{};
  DisplayRegisters r = Viewer();
  r.cursorLocation = 2 * 160 + 7;  // window row 1
  ShownScreen shown = ScanOut(v, r);
  EXPECT_TRUE(shown.cursorVisible);
  EXPECT_EQ(shown.cursorRow, 1);
  EXPECT_EQ(shown.cursorCol, 7);
  EXPECT_FALSE(shown.cursorIsBar);
  r.cursorStart = r.cursorEnd = 9;  // one scan line: a position marker
  EXPECT_TRUE(ScanOut(v, r).cursorIsBar);
  EXPECT_TRUE(shown.blinks);
  r.cursorLocation = 100;  // a status line cell beyond the 80 shown
  EXPECT_FALSE(ScanOut(v, r).cursorVisible);
  EXPECT_FALSE(ScanOut(v, r).blinks);
  v.bytes[160 * 2 + 1] = 0x9F;  // a blinking character on the screen
  EXPECT_TRUE(ScanOut(v, r).blinks);
  r.cursorLocation = 160;
  r.cursorDisabled = true;
  EXPECT_FALSE(ScanOut(v, r).cursorVisible);
}

TEST(TextPlane, ConsoleWritesAtTheStrideTheDataAreaSets) {
  auto m = MakeTestMachine();
  m->bda.Write16(bda::kColumns, 160);
  m->console.GotoXY(1, 2);
  m->console.Write("hi");
  EXPECT_EQ(m->video.bytes[160 * 2], 'h');
  EXPECT_EQ(m->vga.Current().cursorLocation, 162);  // the hardware cursor follows
  m->console.GotoXY(1, 25);
  m->console.Write("\r\n");  // scrolling moves the rows of the plane
  EXPECT_EQ(m->video.bytes[0], 'h');
  m->bda.Write16(bda::kPageStart, 0xFFFE);  // a plane running past the end of memory wraps
  m->console.GotoXY(1, 1);
  m->console.Write("xy");
  EXPECT_EQ(m->video.bytes[0xFFFE], 'x');
  EXPECT_EQ(m->video.bytes[0], 'y');
}

}  // namespace
}  // namespace pc
