#pragma once
// Steering by joystick or mouse: the vertical deflection from the centre becomes a direction and,
// further out, a speed, then jumps by many lines, and at the very end a jump to the start or the
// end of the text. Run once per pass of the control loop.
#include <cstdint>

#include "viewer/control_loop.h"

namespace sivo {

// The mouse is read in a range of 0 to 200 each way, centred once at start.
inline constexpr int kMouseRange = 200;

// At program start: the mouse, and the stick (A, else B) when joystick steering is on.
void DetectDevices(Viewer& v);
// The stick now: A, else B, else none.
void LookForStick(Viewer& v);

// The common rule for a deflection value within a range.
void Deflect(Viewer& v, MotionState& motion, std::int32_t value, std::int32_t range);

void JoystickSteering(Viewer& v, MotionState& motion);
void MouseSteering(Viewer& v, MotionState& motion);

}  // namespace sivo
