#include "viewer/colours.h"

#include <gtest/gtest.h>

#include "platform/console/keyboard.h"
#include "viewer/control_loop.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using Colours = testing::ViewerFixture;
using testing::Extended;
using testing::Typed;

TEST_F(Colours, EachKeyStepsOneHalfThroughSixteenValues) {
  const struct { std::uint8_t before; char key; std::uint8_t after; } steps[] = {
      {0x1E, 'X', 0x2E}, {0xFE, 'X', 0x0E}, {0x1E, 'Y', 0x1F}, {0x1F, 'Y', 0x10}, {0x0F, 'Y', 0x00},
  };
  for (const auto& s : steps) {
    options.textColour = s.before;
    EXPECT_TRUE(StepColour(options, static_cast<std::uint8_t>(s.key)));
    EXPECT_EQ(options.textColour, s.after) << s.key << " from " << int{s.before};
  }
  // One step of each half: the foreground by one, then the background by one.
  const struct { char fore, back; std::uint8_t ViewerOptions::*colour; std::uint8_t start, after; } keys[] = {
      {'Y', 'X', &ViewerOptions::textColour, 0x1E, 0x2F},
      {'C', 'V', &ViewerOptions::markedColour, 0x1A, 0x2B},
      {'F', 'G', &ViewerOptions::menuColour, 0x38, 0x49},
      {',', '.', &ViewerOptions::infoColour, 0x3A, 0x4B},
  };
  for (const auto& k : keys) {
    options.*k.colour = k.start;
    StepColour(options, static_cast<std::uint8_t>(k.fore));
    StepColour(options, static_cast<std::uint8_t>(k.back));
    EXPECT_EQ(options.*k.colour, k.after) << k.fore;
    for (int press = 0; press < 15; ++press) StepColour(options, static_cast<std::uint8_t>(k.fore));
    for (int press = 0; press < 15; ++press) StepColour(options, static_cast<std::uint8_t>(k.back));
    EXPECT_EQ(options.*k.colour, k.start) << k.fore;  // 16 presses each: back where it was
  }
  EXPECT_FALSE(StepColour(options, 'Z'));
}

// The keys act while the F4 window is up: a menu colour recolours the window at once, a text
// colour renders the text window again (and so wipes the window).
TEST_F(Colours, TheWindowAndTheKeysWhileItIsUp) {
  Show(testing::NumberedLines(40));
  std::string title;
  std::uint8_t frameAttr = 0, textAttr = 0;
  // The checks between the keys run in list order, so the title is read before G recolours and the
  // attributes before X renders the text again. The small letters also exercise the loop's
  // upper-casing, and 27 ends the loop.
  Type({Extended(pc::scan::kF4),
        [&] { title = WindowText(3, 13, 24); },
        Typed('g'),
        [&] {
          frameAttr = WindowAttr(10, 10);
          textAttr = WindowAttr(20, 0);
        },
        Typed('x'),
        Typed(27)});
  EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), -1);
  EXPECT_EQ(title, "       Farben einstellen");
  EXPECT_EQ(frameAttr, 0x48);
  // Read before X was typed; the same text background is 0x2E at the end.
  EXPECT_EQ(textAttr, 0x1E);
  EXPECT_EQ(WindowText(3, 13, 1), std::string(1, '\0'));  // the window is gone
  EXPECT_EQ(WindowAttr(3, 13), 0x2E);
}

}  // namespace
}  // namespace sivo
