/*
 * Checks the key table on its own and through what it puts on the screen. The table must hold no
 * key twice, the menu windows must show its lines at fixed places, and a toggle key must bring the
 * control window up to date by itself.
 */
#include "viewer/keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "viewer/colours.h"
#include "viewer/display/status_line.h"
#include "viewer/range.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using Keys = testing::ViewerFixture;

// FindKey stops at the first match, so a duplicate row would be dead without any other sign. The
// extended flag is part of the pair, as a scan code may equal a character.
TEST(KeyTable, EachKeyHasOneRow) {
  std::set<std::pair<bool, std::uint8_t>> seen;
  for (const KeyRow& row : ViewerKeys())
    EXPECT_TRUE(seen.insert({row.key.extended, row.key.code}).second) << int{row.key.code};
}

// The menu windows take their key lines from the table: each line where it always stood.
TEST_F(Keys, TheMenuWindowsListTheKeys) {
  Show(testing::NumberedLines(30));
  const struct {
    std::function<void(Viewer&)> show;
    int row, column;
    std::string text;
  } cases[] = {
      {ShowInfoWindow, 10, 13, "F1      Hilfe                         "},
      {ShowInfoWindow, 12, 13, "F3      Bereich w\x84hlen und Drucken -> "},
      {ShowInfoWindow, 15, 13, "O       Optionen abspeichern          "},
      {ShowRangeWindow, 7, 13, "  D       Drucken"},
      {ShowColourWindow, 5, 13, "  Y       Vordergrund"},
      {ShowColourWindow, 12, 13, "  .       Info Hintergrund"},
      {ShowControlWindow, 6, 13, " 1..9,0QW Geschwindigkeit"},
      {ShowControlWindow, 17, 13, "  K       Joystick kalibrieren"},
  };
  for (const auto& c : cases) {
    viewer.view.panOffset = 90;  // the windows stand at the view's first column, 10
    c.show(viewer);
    // The pan offset of 90 at 9 per column gives 10, so a help column of 13 is looked for at 23.
    EXPECT_EQ(WindowText(c.row, 10 + c.column, static_cast<int>(c.text.size())), c.text) << c.text;
    EXPECT_EQ(WindowAttr(c.row, 10 + c.column), options.menuColour) << c.text;
  }
}

TEST_F(Keys, AToggleKeyRedrawsTheControlWindowWithItsState) {
  Show(testing::NumberedLines(30));
  MotionState motion;
  EXPECT_TRUE(NormalKey(viewer, motion, 'J'));
  // The test has not opened the control window itself, so this line can only come from the redraw
  // after J.
  EXPECT_EQ(WindowText(16, 13, 31), "  J       Joystick: zur Zeit an");
  // Without a mouse found, M would leave the option off and the line would not end in "an".
  viewer.mouseFound = true;
  NormalKey(viewer, motion, 'M');
  EXPECT_EQ(WindowText(18, 13, 27), "  M       Maus: zur Zeit an");
  EXPECT_FALSE(ExtendedKey(viewer, motion, pc::key::kEsc));
}

}  // namespace
}  // namespace sivo
