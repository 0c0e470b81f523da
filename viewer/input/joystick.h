#pragma once
// The analogue joystick on the game port: presence, an axis timed by counting port reads, the
// buttons, and the calibration by two corners that the key K runs.
#include <cstdint>

#include "viewer/viewer.h"

namespace sivo {

inline constexpr std::uint16_t kGamePort = 0x201;
inline constexpr std::uint16_t kAxisTimeout = 32767;  // the reading of a missing stick
inline constexpr int kNoStick = 2;

// Both axis bits of the stick fall within about 100 ms after the one-shots were started.
bool JoystickPresent(pc::Machine& m, int stick);
// Poll counts while the axis bit is 1 after starting the one-shots (interrupts off meanwhile).
std::uint16_t ReadAxis(pc::Machine& m, int axis);
bool AnyButton(pc::Machine& m);
// Waits about 6 s for a button, then takes the stick's two readings for the corner; whether a
// button came in time.
bool CaptureCorner(Viewer& v, int stick, int corner);
// Stick A, else stick B, else none.
std::uint8_t FindStick(pc::Machine& m);
void CalibrateJoystick(Viewer& v);

}  // namespace sivo
