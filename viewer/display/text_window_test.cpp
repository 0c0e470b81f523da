/*
 * Checks the text window and the status line by reading characters and attributes back from
 * simulated video memory. Show loads a text, a test then changes the view, mark or options, calls
 * the drawing function and compares cells. Window rows start one memory row below the status line,
 * which has its own readers, StatusText and StatusAttr.
 */
#include "viewer/display/text_window.h"

#include <gtest/gtest.h>

#include "viewer/display/fields.h"
#include "viewer/display/status_line.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using TextWindow = testing::ViewerFixture;

TEST_F(TextWindow, ScrollingDownTurnsTheRingAndRendersOnlyTheNewRows) {
  Show(testing::NumberedLines(100));
  // Starting near the end of the 26-row ring makes the scroll by 3 wrap: (24 + 3) % 26 = 1.
  viewer.view.ringTop = 24;
  RenderLines(viewer, 0, 25, false);
  ShowRing(viewer);
  EXPECT_EQ(WindowText(0, 0, 7), "Zeile 0");
  // A stale mark in ring row 0 shows that the rows which stay are not rendered again.
  viewer.ring.Row(0)[0] = '#';
  viewer.view.topLine += 3;
  // topLine must already be changed, as the new lines are worked out from it: 3 + 26 - 3 = 26 up
  // to 28, for window rows 23 to 25.
  ScrollRowsDown(viewer, 3);
  EXPECT_EQ(viewer.view.ringTop, 1);
  EXPECT_EQ(WindowText(0, 0, 7), "Zeile 3");
  EXPECT_EQ(WindowText(22, 0, 8), "Zeile 25");
  EXPECT_EQ(WindowText(23, 0, 8), "Zeile 26");
  EXPECT_EQ(WindowText(25, 0, 8), "Zeile 28");
  viewer.view.topLine -= 1;
  ScrollRowsUp(viewer, 1);
  EXPECT_EQ(viewer.view.ringTop, 0);
  EXPECT_EQ(WindowText(0, 0, 7), "Zeile 2");
  EXPECT_EQ(WindowText(1, 0, 7), "Zeile 3");
}

TEST_F(TextWindow, MarkedLinesTakeTheirColourAcrossTheWholeRow) {
  Show("kurz\nlang genug\nnoch eine\n" + std::string(200, 'x') + "\n", ReadMode::Readln);
  viewer.mark = {1, 1};
  RenderLines(viewer, 0, 25, true);
  // "lang genug" fills columns 0 to 9, so 10 and 159 test the empty rest of the row.
  for (int column : {0, 9, 10, 159}) {
    EXPECT_EQ(WindowAttr(1, column), options.markedColour) << column;
    EXPECT_EQ(WindowAttr(0, column), options.textColour) << column;
  }
  EXPECT_EQ(WindowText(1, 9, 2), std::string("g\0", 2));  // the rest of a row is character 0
  EXPECT_EQ(WindowText(3, 0, 160), std::string(160, 'x'));  // a 200-character line shows 160
  EXPECT_EQ(machine->video.bytes[kWindowOffset + 4 * kRowBytes], 0);
}

TEST_F(TextWindow, PositionMarkerOnA26LineText) {
  Show(testing::NumberedLines(26));
  UpdatePositionMarker(viewer);
  EXPECT_EQ(machine->CursorRow0(), 1);  // window row 0
  EXPECT_EQ(machine->CursorCol0(), 79);
  EXPECT_EQ(machine->vga.crtc(0x0A), 0);
  viewer.view.topLine = 1;
  viewer.view.panOffset = 90;
  UpdatePositionMarker(viewer);
  EXPECT_EQ(machine->CursorRow0(), 13);  // 192 scan lines: window row 12
  EXPECT_EQ(machine->CursorCol0(), 89);
  EXPECT_EQ(machine->vga.crtc(0x0A), 0);
  EXPECT_EQ(machine->vga.crtc(0x0B), 0);
  // 192 + 5 = 197 stays in row 12 with remainder 5, which becomes the cursor's scan line.
  viewer.view.fineOffset = 5;
  UpdatePositionMarker(viewer);
  EXPECT_EQ(machine->vga.crtc(0x0A), 5);
}

TEST_F(TextWindow, InfoWindowFollowsThePanAndRecolourLeavesTheStatusLine) {
  Show(testing::NumberedLines(40));
  viewer.file.name = "a.txt";
  viewer.file.time = {2026, 3, 4, 9, 5, 0, 0};
  ShowStatusLine(viewer);
  viewer.view.panOffset = 360;  // 40 columns
  ShowInfoWindow(viewer);       // no key can come: it does not wait
  // The frame starts at 40 + 10 and its right edge stands at 40 + 70 + 1 = 111.
  EXPECT_EQ(WindowText(1, 50, 1), "\xDA");
  EXPECT_EQ(WindowText(1, 51, 60), std::string(60, '\xC4'));
  EXPECT_EQ(WindowText(1, 111, 1), "\xB7");
  EXPECT_EQ(WindowText(9, 50, 1), "\xB3");
  EXPECT_EQ(WindowText(9, 111, 1), "\xBA");
  EXPECT_EQ(WindowText(17, 50, 1), "\xD4");
  EXPECT_EQ(WindowText(17, 111, 1), "\xBC");
  EXPECT_EQ(WindowText(5, 53, 7), "Name: a");
  EXPECT_EQ(WindowText(5, 59, 5), "a.txt");
  EXPECT_EQ(WindowText(5, 102, 6), "    40");
  // Date and time parts are padded with blanks, not zeros.
  EXPECT_EQ(WindowText(6, 71, 10), " 4. 3.2026");
  EXPECT_EQ(WindowText(6, 103, 5), " 9: 5");
  EXPECT_EQ(WindowAttr(5, 59), options.infoColour);
  EXPECT_EQ(WindowAttr(5, 53), 0x38);
  options.menuColour = 0x39;
  // Recolour finds cells by the colour last applied, so the old menu colour 38h turns into 39h,
  // while text cells in other colours stay.
  Recolour(viewer);
  EXPECT_EQ(WindowAttr(5, 53), 0x39);
  EXPECT_EQ(WindowAttr(1, 50), 0x39);
  EXPECT_EQ(WindowAttr(5, 59), options.infoColour);
  EXPECT_EQ(WindowAttr(0, 0), options.textColour);
  EXPECT_EQ(StatusAttr(0), 0x38);
}

TEST_F(TextWindow, StatusLineByteForByte) {
  Show(testing::NumberedLines(30));
  viewer.file.name = "liesmich.txt";
  viewer.file.size = 1234;
  ShowStatusLine(viewer);
  viewer.view.topLine = 4;
  viewer.view.panOffset = 27;
  ShowPosition(viewer);
  EXPECT_EQ(StatusText(),
            " F1 Hilfe \xB3 Name: liesmich.txt Gr\x94\xE1" "e:    1234 Zeile:      5 Spalte:   4         ");
  // The columns are the edges of the fields: the name ends at 29, the size at 44, the line at 58
  // and the column at 70.
  const std::pair<int, std::uint8_t> attrs[] = {{0, 0x38}, {1, 0x3A}, {2, 0x3A}, {3, 0x38}, {12, 0x38},
                                                {18, 0x3A}, {29, 0x3A}, {30, 0x38}, {44, 0x3A}, {58, 0x3A},
                                                {70, 0x3A}, {79, 0x38}};
  for (auto [column, attribute] : attrs) EXPECT_EQ(StatusAttr(column), attribute) << column;
}

// True numbers where the fields were 16 and 32 bits wide: a number first takes the blank before
// its field, then shortens with k, M or G; labels and the rest of the line stay.
TEST_F(TextWindow, LongNumbersAndNamesKeepTheLabels) {
  const struct {
    std::uint64_t size;
    std::int32_t line;
    const char* expected;
  } cases[] = {
      {99999999, 70000, " F1 Hilfe \xB3 Name: ein-sehr-la\xAF Gr\x94\xE1" "e:99999999 Zeile:  70001 Spalte:   1         "},
      {1100000000, 12500000, " F1 Hilfe \xB3 Name: ein-sehr-la\xAF Gr\x94\xE1" "e:1100000k Zeile: 12500k Spalte:   1         "},
      {std::uint64_t{5} << 40, 999999999, " F1 Hilfe \xB3 Name: ein-sehr-la\xAF Gr\x94\xE1" "e:5497558M Zeile:  1000M Spalte:   1         "},
  };
  // The line shown is one more than topLine: 999999999 becomes 1000000000, which is still too long
  // as 1000000k and ends as 1000M. The name keeps 11 characters and the mark.
  for (const auto& c : cases) {
    Show("");
    viewer.file.name = "ein-sehr-langer-name.txt";
    viewer.file.size = c.size;
    ShowStatusLine(viewer);
    viewer.view.topLine = c.line;
    ShowPosition(viewer);
    EXPECT_EQ(StatusText(), c.expected);
  }
  EXPECT_EQ(NumberField(38, 7, 1234567).text, "1234567");
  // Eight digits in a field of seven start one column early, at 37 instead of 38.
  EXPECT_EQ(NumberField(38, 7, 12345678).column, 37);
  EXPECT_EQ(NumberField(53, 6, 123456789).text, "123456k");
}

}  // namespace
}  // namespace sivo
