/*
 * Checks scrolling, jumps, keys and the control window against the viewer fixture. Some tests call
 * MovePass or the jump functions directly and count passes; others queue steps, keys mixed with
 * checks that run between them, and then run the whole loop. In those, Run gives -1 when the loop
 * returns normally and 1 when Alt-X ends the program. The expected offsets rest on 16 scan lines
 * to a text row.
 */
#include "viewer/control_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/console/keyboard.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using ControlLoop = testing::ViewerFixture;
using testing::Extended;
using testing::Step;
using testing::Typed;

TEST_F(ControlLoop, SpeedKeys) {
  Show(testing::NumberedLines(30));
  // The plus and minus rows fit a change of an eighth plus one: 32 + 4 + 1 = 37, and 37 - 4 - 1 =
  // 32. Growth from 8192 still works, from 8193 it no longer does, and minus stops at 0.
  const struct { std::uint16_t before; char key; std::uint16_t after; } cases[] = {
      {32, '1', 2},    {32, '5', 32},     {32, '9', 512},    {32, '0', 2048},  {32, 'Q', 4096},
      {32, 'W', 8192}, {1, '-', 0},       {0, '-', 0},       {0, '+', 1},      {32, '+', 37},
      {37, '-', 32},   {8192, '+', 9217}, {9217, '+', 9217}, {8193, '+', 8193},
  };
  for (const auto& c : cases) {
    MotionState motion;
    motion.speed = c.before;
    NormalKey(viewer, motion, static_cast<std::uint8_t>(c.key));
    EXPECT_EQ(motion.speed, c.after) << c.before << " " << c.key;
  }
}

TEST_F(ControlLoop, TheAccumulatorCarriesTheFraction) {
  Show(testing::NumberedLines(100));
  MotionState motion;
  motion.speed = 2;  // key "1"
  motion.direction = direction::kDown;
  for (int pass = 1; pass <= 32; ++pass) {
    MovePass(viewer, motion);
    EXPECT_EQ(viewer.view.fineOffset, pass / 16) << pass;
  }
  // 32 passes at speed 2 add 64, exactly two scan lines, so no fraction is left to disturb the
  // timing part.
  EXPECT_EQ(motion.accumulator, 0);
  // Speed 32: a scan line a pass, and each pass lasts one frame (two when the row scan changes).
  motion.speed = 32;
  // The offset is already 2, so 14 more scan lines make 16 and complete the first row.
  pc::Ms before = machine->Now();
  for (int pass = 0; pass < 14; ++pass) MovePass(viewer, motion);
  EXPECT_EQ(viewer.view.topLine, 1);
  EXPECT_EQ(viewer.view.fineOffset, 0);
  // Each pass changes the row scan and so takes two frames: 28 frames at 70.08 Hz are about 399.5
  // ms.
  EXPECT_NEAR(static_cast<double>(machine->Now() - before), 14 * 2 * 1000 / 70.08, 2.0);
}

TEST_F(ControlLoop, DownwardsTheTextStopsBeforeItsEndWithFineOffset15) {
  Show(testing::NumberedLines(30));
  MotionState motion;
  motion.speed = 8192;  // 16 rows a pass
  motion.direction = direction::kDown;
  MovePass(viewer, motion);
  // 6 rows would still fit, but the pass would pass the end: the text stands.
  EXPECT_EQ(viewer.view.topLine, 0);
  // The step of 256 scan lines is 16 rows, and 0 + 16 + 24 is not below 30, so nothing scrolls.
  EXPECT_EQ(viewer.view.fineOffset, 15);
  EXPECT_EQ(motion.direction, direction::kStopped);
  // At speed 32 from line 5 (the last top line that keeps a full page) it stops the same way.
  viewer.view.topLine = 5;
  // From 14 the first pass only reaches 15; the second reaches 16, asks for a row that no longer
  // fits, and is set back to 15.
  viewer.view.fineOffset = 14;
  motion.speed = 32;
  motion.direction = direction::kDown;
  MovePass(viewer, motion);
  EXPECT_EQ(viewer.view.fineOffset, 15);
  MovePass(viewer, motion);
  EXPECT_EQ(viewer.view.topLine, 5);
  EXPECT_EQ(viewer.view.fineOffset, 15);
  EXPECT_EQ(motion.direction, direction::kStopped);
}

// Each pass takes the offset to -1 and ApplyMotion resets it to 0. Unlike the lower end, the top
// does not stop the motion.
TEST_F(ControlLoop, UpwardsAtTheTopTheDirectionStays) {
  Show(testing::NumberedLines(30));
  MotionState motion;
  motion.direction = direction::kUp;
  for (int pass = 0; pass < 3; ++pass) MovePass(viewer, motion);
  EXPECT_EQ(viewer.view.topLine, 0);
  EXPECT_EQ(viewer.view.fineOffset, 0);
  EXPECT_EQ(motion.direction, direction::kUp);
}

TEST_F(ControlLoop, PauseAfterEachLineStopsVerticalMovementOnly) {
  Show(testing::NumberedLines(100));
  options.pauseEachLine = 1;
  MotionState motion;
  motion.direction = direction::kDown;
  for (int pass = 0; pass < 16; ++pass) MovePass(viewer, motion);
  EXPECT_EQ(viewer.view.topLine, 1);
  EXPECT_EQ(motion.direction, direction::kStopped);
  motion.direction = direction::kUp;
  MovePass(viewer, motion);
  EXPECT_EQ(viewer.view.topLine, 0);
  EXPECT_EQ(viewer.view.fineOffset, 15);
  EXPECT_EQ(motion.direction, direction::kStopped);
  motion.direction = direction::kRight;
  // Panning never completes a row, so the pause option has nothing to act on.
  for (int pass = 0; pass < 20; ++pass) MovePass(viewer, motion);
  EXPECT_EQ(viewer.view.panOffset, 20);
  EXPECT_EQ(motion.direction, direction::kRight);
  // Panning stops at the right half of the page.
  motion.speed = 8192;
  // Steps of 256 from 20 give 276, 532, then 788, which is clamped to 720; the last two passes
  // stay there.
  for (int pass = 0; pass < 5; ++pass) MovePass(viewer, motion);
  EXPECT_EQ(viewer.view.panOffset, 720);
}

TEST_F(ControlLoop, Jumps) {
  Show(testing::NumberedLines(30));
  MoveDown(viewer, 24);
  EXPECT_EQ(viewer.view.topLine, 6);
  EXPECT_EQ(WindowText(23, 0, 8), "Zeile 29");
  viewer.view.topLine = 10;
  MoveUp(viewer, 24);
  EXPECT_EQ(viewer.view.topLine, 0);
  // A nonzero pan shows that GoToEnd also returns to the first column.
  viewer.view.panOffset = 50;
  GoToEnd(viewer);
  EXPECT_EQ(viewer.view.topLine, 6);
  EXPECT_EQ(viewer.view.panOffset, 0);
  GoToStart(viewer);
  EXPECT_EQ(WindowText(0, 0, 7), "Zeile 0");
}

TEST_F(ControlLoop, KeysInTheLoop) {
  Show(testing::NumberedLines(300));
  // The letters are typed in lower case, so this also covers the loop's upper-casing. Windows
  // leave the key that closes them unread, so the next key in the list both closes the window and
  // acts.
  std::vector<Step> steps = {Extended(pc::scan::kPgDn), [&] { EXPECT_EQ(viewer.view.topLine, 24); },
                             Typed('p'), [&] { EXPECT_EQ(options.pauseEachLine, 1); },
                             Typed('l'), [&] { EXPECT_EQ(options.readMode, ReadMode::Readln);
                                               EXPECT_EQ(WindowText(20, 13, 36), "  L       Lesemodus: zur Zeit Readln"); },
                             Extended(pc::scan::kEnd), [&] { EXPECT_EQ(viewer.view.topLine, 276); },
                             Extended(pc::scan::kF1), [&] { EXPECT_EQ(WindowText(10, 13, 5), "F1   "); },
                             Typed(27)};
  Type(std::move(steps));
  EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), -1);
  // No key may be left over, neither skipped by a window nor behind the Esc.
  EXPECT_TRUE(machine->keyboard.Empty());
}

// A file that grows while the view stands at its end scrolls on to the new end by itself, at the
// chosen speed; once the view has moved back from the end it stays where it is.
TEST_F(ControlLoop, AViewAtTheEndFollowsAGrowingFile) {
  Put("log.txt", testing::NumberedLines(30));
  ShowFile("log.txt");
  // Appends numbered lines and waits for the index, so that the passes after it find a settled
  // line count.
  auto grow = [&](int from, int to) {
    std::string more;
    for (int i = from; i < to; ++i) more += "Zeile " + std::to_string(i) + "\n";
    std::FILE* f = std::fopen("log.txt", "ab");
    std::fwrite(more.data(), 1, more.size(), f);
    std::fclose(f);
    WaitForWholeText(viewer);  // the index takes in what came (on its own threads)
  };
  // Key 9 sets speed 512, which is 16 scan lines or one row a pass.
  std::vector<Step> steps = {Typed('9'), Extended(pc::scan::kEnd),  // a line a frame
                             [&] {
                               EXPECT_EQ(viewer.view.topLine, 6);
                               EXPECT_TRUE(viewer.view.following);
                               grow(30, 40);
                             }};
  std::vector<std::int32_t> tops;
  // Records the top line between passes. The way from 6 to 15 takes nine one-row passes, so 16
  // samples cover it.
  for (int frame = 0; frame < 16; ++frame) steps.emplace_back([&] { tops.push_back(viewer.view.topLine); });
  steps.emplace_back([&] {
    // Following stops one line short of where End would jump: 15 + 25 is not below 40, while End
    // would choose 40 - 24 = 16.
    EXPECT_EQ(viewer.view.topLine, 15);  // the new end: line 39 on the window's last row
    EXPECT_EQ(WindowText(24, 0, 8), "Zeile 39");
  });
  steps.emplace_back(Extended(pc::scan::kPgUp));
  steps.emplace_back([&] {
    EXPECT_FALSE(viewer.view.following);
    grow(40, 60);
  });
  // Idle frames give a view that wrongly still followed time to move before the check.
  for (int frame = 0; frame < 12; ++frame) steps.emplace_back([] {});
  steps.emplace_back([&] { EXPECT_EQ(viewer.view.topLine, 0); });
  steps.emplace_back(Typed(27));
  Type(std::move(steps));
  EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), -1);
  // It scrolled there smoothly, a line or more a frame, never back.
  EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
  EXPECT_GE(std::count_if(tops.begin(), tops.end(), [](std::int32_t t) { return t > 6 && t < 15; }), 5);
}

TEST_F(ControlLoop, TheWheelMovesThreeLinesANotch) {
  Show(testing::NumberedLines(100));
  machine->wheel.Want();
  // Enter (stop) after each turn: the pass that takes it has read the wheel before.
  Type({[&] { machine->wheel.Add(-2); }, Typed(13), [&] { EXPECT_EQ(viewer.view.topLine, 6); },
        [&] { machine->wheel.Add(1); }, Typed(13), [&] { EXPECT_EQ(viewer.view.topLine, 3); }, Typed(27)});
  EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), -1);
  EXPECT_EQ(viewer.view.topLine, 3);
}

// With no steps queued, NoMoreKeys makes the loop leave as for Esc.
TEST_F(ControlLoop, WithoutKeysTheLoopEndsByItself) {
  Show(testing::NumberedLines(30));
  EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), -1);
}

TEST_F(ControlLoop, AltXEndsInTextModeWithAnEmptyLine) {
  Show(testing::NumberedLines(30));
  Type({Extended(pc::scan::kAltX)});
  // The result 1 instead of -1 shows that Alt-X does not come back through the loop's normal
  // return.
  EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), 1);
  EXPECT_EQ(machine->standardOutput.captured(), "\r\n");
  EXPECT_EQ(machine->bda.Read16(pc::bda::kColumns), 80);
  // The CRTC offset register counts in words here: 0x28 is the row pitch of an 80-column page, not
  // of the wider one used for panning.
  EXPECT_EQ(machine->vga.crtc(0x13), 0x28);
}

TEST_F(ControlLoop, ControlWindowTexts) {
  Show(testing::NumberedLines(30));
  // No key is queued, so the wait inside returns at once and the window stays on screen for the
  // checks.
  ShowControlWindow(viewer);
  const std::pair<int, std::string> rows[] = {
      {3, "              Steuerung und Lesemodus"},
      {5, "  \x18\x19\x1A\x1B    Richtung"},
      {7, "  +       Geschwindigkeit erh\x94hen"},
      {12, "  PgDwn   runterbl\x84ttern"},
      {16, "  J       Joystick: zur Zeit aus"},
      {18, "  M       Maus: zur Zeit aus"},
      {20, "  L       Lesemodus: zur Zeit Blockread"},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(WindowText(row, 13, static_cast<int>(text.size())), text) << row;
  EXPECT_EQ(WindowText(22, 10, 1), "\xD4");
  // The right edge is at 61, not 60: the frame is 50 fill characters plus two edges, starting at
  // column 10.
  EXPECT_EQ(WindowText(22, 61, 1), "\xBC");
}

}  // namespace
}  // namespace sivo
