#include "viewer/input/steering.h"

#include <cstdlib>

#include "platform/bios/mouse_services.h"
#include "platform/machine/machine.h"
#include "viewer/input/joystick.h"

namespace sivo {

namespace {

constexpr int kDeadZoneParts = 20;  // a twentieth of the range each way
constexpr std::int32_t kScale = 66;
constexpr std::int32_t kFirstSpeed = 5, kFirstJump = 20, kFirstEnd = 32;

// 1.5 to the power n, multiplied out from 1.0 and rounded half away from zero.
std::int32_t PowerOfOneAndAHalf(int n) {
  double p = 1.0;
  for (int i = 0; i < n; ++i) p *= 1.5;
  return static_cast<std::int32_t>(p + 0.5);
}

}  // namespace

void DetectDevices(Viewer& v) {
  pc::Machine& m = v.machine;
  // Looking for a stick that is not there takes 100 ms a stick: it is done here only when the
  // options have joystick steering on, else when J first switches it on.
  if (v.options.joystickOn) LookForStick(v);
  pc::MouseResetResult reset = pc::MouseReset(m);
  v.mouseFound = reset.ax == 0xFFFF && reset.bx > 0;
  if (!v.mouseFound) return;
  pc::MouseSetHorizontalRange(m, 0, kMouseRange);
  pc::MouseSetVerticalRange(m, 0, kMouseRange);
  pc::MouseSetPosition(m, kMouseRange / 2, kMouseRange / 2);
}

void Deflect(Viewer& v, MotionState& motion, std::int32_t value, std::int32_t range) {
  std::int32_t size = std::abs(value);
  if (size <= range / kDeadZoneParts) return;
  const bool up = value < 0;
  motion.direction = up ? direction::kUp : direction::kDown;
  if (range <= 0) return;
  std::int64_t f = std::int64_t{size} * kScale / range;
  if (f < kFirstSpeed) return;
  if (f < kFirstJump) {
    motion.speed = static_cast<std::uint16_t>(PowerOfOneAndAHalf(static_cast<int>(f) - 3) * 4);
  } else if (f < kFirstEnd) {
    std::int32_t lines = PowerOfOneAndAHalf(static_cast<int>(f) - 11);
    if (up) MoveUp(v, lines);
    else MoveDown(v, lines);
  } else if (up) {
    GoToStart(v);
  } else {
    GoToEnd(v);
  }
}

void LookForStick(Viewer& v) {
  v.stick = FindStick(v.machine);
  v.stickLookedFor = true;
}

void JoystickSteering(Viewer& v, MotionState& motion) {
  if (!v.options.joystickOn) return;
  if (!v.stickLookedFor) LookForStick(v);
  if (v.stick == kNoStick) return;
  const JoystickCalibration& c = v.options.joystickCalibration;
  std::uint16_t reading = ReadAxis(v.machine, 2 * v.stick + 1);
  // A stick that is gone (unplugged while in use) times out; it steers nothing.
  if (reading >= kAxisTimeout) return;
  std::int32_t top = c.yUpperLeft, bottom = c.yLowerRight;
  Deflect(v, motion, reading - (top + bottom) / 2, bottom - top);
}

void MouseSteering(Viewer& v, MotionState& motion) {
  if (!v.options.mouseOn || !v.mouseFound) return;
  pc::MousePosition p = pc::MouseReadPosition(v.machine);
  Deflect(v, motion, p.y - kMouseRange / 2, kMouseRange);
}

}  // namespace sivo
