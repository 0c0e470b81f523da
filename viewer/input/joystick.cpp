/*
 * Reads the analogue sticks by starting the game port's one-shots and counting polls until an axis
 * bit falls, and turns the readings of two corners into a calibration. CalibrateJoystick finds a
 * stick, then asks for the upper left and the lower right corner and keeps the raw counts in
 * v.corners. The calibration in v.options changes only after a button has confirmed both corners.
 */
#include "viewer/input/joystick.h"

#include <cstdlib>
#include <string_view>

#include "platform/machine/machine.h"
#include "viewer/display/text_window.h"

namespace sivo {

namespace {

constexpr int kPresenceTries = 100;     // of 1 ms each
constexpr int kButtonWaitSteps = 6000;  // of 1 ms each
constexpr int kCornerDistance = 20;
constexpr pc::Ms kThanksMs = 500;

std::uint8_t Port(pc::Machine& m) { return m.bus.In8(kGamePort); }

// A calibration window: the frame and its lines in the menu colour.
void ShowWindow(Viewer& v, int width, std::string_view row3, std::string_view row4 = {}) {
  const int a = v.view.panOffset / 9;
  const int bottom = row4.empty() ? 5 : 6;
  DrawFrame(v, a + 10, 1, a + width, bottom);
  WriteAt(v, a + 13, 3, v.options.menuColour, row3);
  if (!row4.empty()) WriteAt(v, a + 13, 4, v.options.menuColour, row4);
}

// Both axes must be more than 20 counts away: with a first corner of 42 on an axis, a reading of
// 62 is still near and 63 is away.
bool FarFromCorner(pc::Machine& m, const Viewer& v, int stick) {
  for (int axis = 0; axis < 2; ++axis) {
    int reading = ReadAxis(m, 2 * stick + axis);
    if (std::abs(reading - v.corners[stick][axis][0]) <= kCornerDistance) return false;
  }
  return true;
}

}  // namespace

bool JoystickPresent(pc::Machine& m, int stick) {
  const std::uint8_t bits = static_cast<std::uint8_t>(0x03 << (2 * stick));
  m.bus.Out8(kGamePort, 0);
  for (int count = kPresenceTries; count > 0; --count) {
    m.WaitMs(1);
    if ((Port(m) & bits) == 0) return true;
  }
  return false;
}

std::uint16_t ReadAxis(pc::Machine& m, int axis) {
  const std::uint8_t bit = static_cast<std::uint8_t>(1 << axis);
  // An earlier start may still be running, as when CaptureCorner reads the second axis right after
  // the first, so its pulse is waited out before a new one is timed. The limit ends the wait when
  // the bit never falls.
  for (std::uint16_t polls = 0; polls < kAxisTimeout && (Port(m) & bit); ++polls) {
  }
  // Time spent in an interrupt handler would pass without polls and make the count too small.
  m.DisableInterrupts();
  m.bus.Out8(kGamePort, 0);
  std::uint16_t count = 0;
  while (count < kAxisTimeout && (Port(m) & bit)) ++count;
  m.EnableInterrupts();
  return count;
}

// A button bit is 1 while released, so one held button on either stick, as in 0xE0, is enough.
bool AnyButton(pc::Machine& m) { return (Port(m) & 0xF0) != 0xF0; }

bool CaptureCorner(Viewer& v, int stick, int corner) {
  pc::Machine& m = v.machine;
  // 6000 steps of 1 ms, each looking at the buttons, as one wait that a button ends.
  bool pressed = m.WaitUntil(m.Now() + kButtonWaitSteps, [&m] { return AnyButton(m); });
  // The readings are taken after a timeout too, so v.corners can change although the result is
  // false.
  v.corners[stick][0][corner] = ReadAxis(m, 2 * stick);
  v.corners[stick][1][corner] = ReadAxis(m, 2 * stick + 1);
  return pressed;
}

std::uint8_t FindStick(pc::Machine& m) {
  if (JoystickPresent(m, 0)) return 0;
  if (JoystickPresent(m, 1)) return 1;
  return kNoStick;
}

void CalibrateJoystick(Viewer& v) {
  pc::Machine& m = v.machine;
  v.stick = FindStick(m);
  // Set even when no stick is found, so that JoystickSteering does not search again on each pass.
  v.stickLookedFor = true;
  const int stick = v.stick;
  bool calibrated = stick != kNoStick;
  if (calibrated) {
    ShowWindow(v, 45, " Bewege den Joystick nach links", " oben und dr\x81" "cke einen Knopf !");
    calibrated = CaptureCorner(v, stick, 0);
  }
  if (calibrated) {
    ShowWindow(v, 45, " Bewege den Joystick nach rechts", " unten und dr\x81" "cke einen Knopf !");
    // The stick must have left the first corner, with every button let go.
    m.WaitUntil(pc::kForever, [&] { return !AnyButton(m) && FarFromCorner(m, v, stick); });
    calibrated = CaptureCorner(v, stick, 1);
  }
  if (!calibrated) {
    ShowWindow(v, 40, " Kein Joystick gefunden ! ");
    return;
  }
  v.options.joystickOn = 1;
  ShowWindow(v, 20, " Danke!");
  JoystickCalibration& c = v.options.joystickCalibration;
  c = {v.corners[stick][0][0], v.corners[stick][0][1], v.corners[stick][1][0], v.corners[stick][1][1]};
  m.WaitMs(kThanksMs);
}

}  // namespace sivo
