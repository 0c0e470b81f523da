#include "viewer/input/joystick.h"

#include <gtest/gtest.h>

#include <vector>

#include "viewer/input/steering.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using Joystick = testing::ViewerFixture;

// Sticks that move at given moments of the program's clock.
class StickPlayer final : public pc::EventSource {
public:
  struct Move {
    pc::Ms at;
    int stick;
    pc::StickInput input;
  };
  explicit StickPlayer(std::vector<Move> moves) : moves_(std::move(moves)) {}
  void Gather(pc::Machine& m) override {
    for (; next_ < moves_.size() && moves_[next_].at <= m.Now(); ++next_)
      m.gamePort.SetStick(moves_[next_].stick, moves_[next_].input);
  }
  std::optional<pc::Ms> NextDue(pc::Ms) const override {
    if (next_ >= moves_.size()) return std::nullopt;
    return moves_[next_].at;
  }

private:
  std::vector<Move> moves_;
  std::size_t next_ = 0;
};

pc::StickInput At(std::int16_t x, std::int16_t y, bool button = false) { return {true, x, y, button, false}; }

TEST_F(Joystick, CalibrationByTwoCorners) {
  Show(testing::NumberedLines(100));
  machine->gamePort.SetStick(0, At(0, 0));
  StickPlayer player({{500, 0, At(-30000, -20000, true)},
                      {600, 0, At(-30000, -20000)},
                      {1000, 0, At(30000, 25000)},
                      {1500, 0, At(30000, 25000, true)}});
  machine->AddSource(&player);
  CalibrateJoystick(viewer);
  machine->RemoveSource(&player);
  EXPECT_EQ(viewer.stick, 0);
  EXPECT_EQ(options.joystickOn, 1);
  const JoystickCalibration& c = options.joystickCalibration;
  EXPECT_EQ(c.xUpperLeft, 42);
  EXPECT_EQ(c.xLowerRight, 958);
  EXPECT_EQ(c.yUpperLeft, 195);
  EXPECT_EQ(c.yLowerRight, 881);
  EXPECT_EQ(WindowText(3, 13, 7), " Danke!");
  EXPECT_EQ(WindowText(5, 21, 1), "\xBC");
}

TEST_F(Joystick, CalibrationThatTimesOutKeepsTheOldOne) {
  for (pc::Ms pressAt : {pc::Ms{-1}, pc::Ms{500}}) {
    Show(testing::NumberedLines(100));
    machine->gamePort.SetStick(0, At(0, 0));
    // Never a button, or a button in the first corner and none in the second.
    std::vector<StickPlayer::Move> moves;
    if (pressAt >= 0) moves = {{pressAt, 0, At(-30000, -30000, true)}, {pressAt + 100, 0, At(30000, 30000)}};
    StickPlayer player(moves);
    machine->AddSource(&player);
    pc::Ms start = machine->Now();
    CalibrateJoystick(viewer);
    machine->RemoveSource(&player);
    EXPECT_GE(machine->Now() - start, 6000) << pressAt;
    EXPECT_EQ(WindowText(3, 13, 26), " Kein Joystick gefunden ! ") << pressAt;
    EXPECT_EQ(options.joystickOn, 0);
    EXPECT_EQ(options.joystickCalibration.xLowerRight, 1000);
  }
}

TEST_F(Joystick, WithoutAStickKSaysSoAtOnceAndJStillSwitches) {
  Show(testing::NumberedLines(100));
  pc::Ms start = machine->Now();
  CalibrateJoystick(viewer);
  EXPECT_LE(machine->Now() - start, 250);  // two sticks looked for, 100 ms each
  EXPECT_EQ(WindowText(3, 13, 26), " Kein Joystick gefunden ! ");
  MotionState motion;
  NormalKey(viewer, motion, 'J');
  EXPECT_EQ(options.joystickOn, 1);
}

TEST_F(Joystick, OnlyStickBIsFoundAndSteersWithAxis3) {
  Show(testing::NumberedLines(1000));
  machine->gamePort.SetStick(1, At(0, 0));
  options.joystickOn = 1;  // saved on: the stick is looked for at start
  DetectDevices(viewer);
  EXPECT_EQ(viewer.stick, 1);
  EXPECT_EQ(ReadAxis(*machine, 3), 500);
  EXPECT_EQ(ReadAxis(*machine, 1), kAxisTimeout);
  MotionState motion;
  JoystickSteering(viewer, motion);  // the centre: the dead zone
  EXPECT_EQ(motion.direction, direction::kStopped);
  machine->gamePort.SetStick(1, At(0, 32767));
  JoystickSteering(viewer, motion);
  EXPECT_EQ(viewer.view.topLine, 1000 - 24);
  EXPECT_FALSE(AnyButton(*machine));
}

// A stick that is gone while in use reads as timed out and steers nothing; the text goes on.
TEST_F(Joystick, AStickThatDisappearsSteersNothing) {
  Show(testing::NumberedLines(1000));
  machine->gamePort.SetStick(0, At(0, 16000));
  DetectDevices(viewer);
  EXPECT_FALSE(viewer.stickLookedFor);  // steering is off: not looked for at start
  options.joystickOn = 1;
  MotionState motion;
  JoystickSteering(viewer, motion);  // the first pass with steering on looks for it
  EXPECT_EQ(viewer.stick, 0);
  EXPECT_EQ(motion.direction, direction::kDown);
  EXPECT_EQ(motion.speed, 780);
  machine->gamePort.SetStick(0, {});
  viewer.view.topLine = 100;
  JoystickSteering(viewer, motion);
  EXPECT_EQ(motion.direction, direction::kDown);
  EXPECT_EQ(motion.speed, 780);
  EXPECT_EQ(viewer.view.topLine, 100);
}

}  // namespace
}  // namespace sivo
