/*
 * Checks how a deflection becomes a direction, a speed or a jump, first through the mouse and then
 * by calling Deflect directly. Speed and top line are preset before the mouse cases, so a value
 * that a step must leave alone shows up as unchanged. The last test covers steering with no device
 * present.
 */
#include "viewer/input/steering.h"

#include <gtest/gtest.h>

#include "platform/bios/mouse_services.h"
#include "viewer/input/joystick.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using Steering = testing::ViewerFixture;

// Far enough from both ends of the 5000 lines that a jump of 130 is not cut short.
constexpr std::int32_t kTop = 2000;

// Mouse at y (moved there in mickeys, two a point down) from the centre, in the middle of a
// long text, moving up at speed 77 before.
TEST_F(Steering, TheMousePositions) {
  Show(testing::NumberedLines(5000));
  machine->mouse.SetPresent(true);
  DetectDevices(viewer);
  ASSERT_TRUE(viewer.mouseFound);
  options.mouseOn = 1;
  // At 120 the deflection is 20 of 200, so f is 20 * 66 / 200 = 6, and 1.5 to the power 3 rounds
  // to 3, times 4 gives speed 12. At 110 the deflection of 10 is still in the dead zone; at 111 f
  // is 3, enough for a direction but not for a speed.
  const struct { int y; std::uint8_t direction; std::uint16_t speed; std::int32_t top; } cases[] = {
      {100, direction::kUp, 77, kTop},   {90, direction::kUp, 77, kTop},   {110, direction::kUp, 77, kTop},
      {111, direction::kDown, 77, kTop}, {120, direction::kDown, 12, kTop}, {40, direction::kUp, 2628, kTop},
      {116, direction::kDown, 8, kTop},  {160, direction::kDown, 2628, kTop},
      {161, direction::kDown, 77, kTop + 38},  // f 20: 38 lines
      {170, direction::kDown, 77, kTop + 130}, {30, direction::kUp, 77, kTop - 130},
      {0, direction::kUp, 77, 0},  // f 33: the start
      {200, direction::kDown, 77, 5000 - 24},
  };
  int y = 100;
  for (const auto& c : cases) {
    viewer.view.topLine = kTop;
    MotionState motion;
    motion.direction = direction::kUp;
    motion.speed = 77;
    // Moves are relative, so y carries the last position from case to case, starting at the centre
    // that DetectDevices set.
    machine->mouse.Move(0, 2 * (c.y - y));
    y = c.y;
    MouseSteering(viewer, motion);
    EXPECT_EQ(motion.direction, c.direction) << c.y;
    EXPECT_EQ(motion.speed, c.speed) << c.y;
    EXPECT_EQ(viewer.view.topLine, c.top) << c.y;
  }
}

TEST_F(Steering, TheSpeedsAndJumpsOfEachStep) {
  Show(testing::NumberedLines(100000));
  const std::uint16_t speeds[] = {8, 12, 20, 32, 44, 68, 104, 152, 232, 344, 520, 780, 1168, 1752, 2628};
  const std::int32_t jumps[] = {38, 58, 86, 130, 195, 292, 438, 657, 985, 1478, 2217, 3325};
  // With a range of 66 the value is f itself.
  for (int f = 5; f <= 31; ++f) {
    viewer.view.topLine = 50000;
    MotionState motion;
    Deflect(viewer, motion, f, 66);
    if (f < 20) EXPECT_EQ(motion.speed, speeds[f - 5]) << f;
    else EXPECT_EQ(viewer.view.topLine, 50000 + jumps[f - 20]) << f;
  }
  // A calibration without a range steers only the direction.
  MotionState motion;
  // The dead zone is 0 here, so -5 sets the direction, and Deflect returns before dividing by the
  // range. The speed stays at its initial 32.
  Deflect(viewer, motion, -5, 0);
  EXPECT_EQ(motion.direction, direction::kUp);
  EXPECT_EQ(motion.speed, 32);
}

TEST_F(Steering, WithoutAMouseNothingSteersAndMChangesNothing) {
  Show(testing::NumberedLines(100));
  DetectDevices(viewer);
  EXPECT_FALSE(viewer.mouseFound);
  EXPECT_EQ(viewer.stick, kNoStick);
  MotionState motion;
  NormalKey(viewer, motion, 'M');
  EXPECT_EQ(options.mouseOn, 0);
  // Both options are forced on, so only the missing devices can stop the steering.
  options.mouseOn = 1;
  options.joystickOn = 1;
  machine->mouse.Move(0, -400);
  MouseSteering(viewer, motion);
  JoystickSteering(viewer, motion);
  EXPECT_EQ(motion.direction, direction::kStopped);
}

}  // namespace
}  // namespace sivo
