/*
 * Keeps the driver's position from motion and pointing that the mouse collects between calls.
 * Reading the position takes in what is pending; setting a position or resetting throws it away.
 * Until a reset has found a mouse, the other calls return zeros or change nothing.
 */
#include "platform/bios/mouse_services.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace pc {

namespace {

constexpr int kMickeysAcross = 8, kMickeysDown = 16;  // per 8 points

// std::clamp needs minimum <= maximum, which SetRange ensures by ordering its two values.
void KeepWithinRanges(MouseDriverState& d) {
  d.x = std::clamp(d.x, d.minX, d.maxX);
  d.y = std::clamp(d.y, d.minY, d.maxY);
}

// Whole points of the mickeys and the rest kept for the next motion.
int Points(int mickeys, int ratio, int& rest) {
  // Counted in eighths of a mickey: 41 down gives 328 / 16 = 20 points, rest 8; 7 more give 64 /
  // 16 = 4. Division truncates toward zero, so the rest keeps the sign of the motion.
  int total = mickeys * 8 + rest;
  int points = total / ratio;
  rest = total - points * ratio;
  return points;
}

int Place(int at, int last, int minimum, int maximum) {
  // A single-step pointer has no span to divide by.
  if (last <= 0) return minimum;
  at = std::clamp(at, 0, last);
  // Adding last / 2 rounds to nearest: row 14 of 0 to 24 over 0 to 200 gives 2812 / 24 = 117.
  return minimum + ((maximum - minimum) * at + last / 2) / last;
}

// What the mouse did since the driver last looked.
void TakeIn(Mouse& mouse) {
  MouseDriverState& d = mouse.driver;
  Mouse::Pending p = mouse.TakePending();
  if (p.pointed) {
    d.x = Place(p.pointX, p.pointXLast, d.minX, d.maxX);
    d.y = Place(p.pointY, p.pointYLast, d.minY, d.maxY);
  }
  // Motion is added after the pointed place, which would otherwise overwrite it.
  d.x += Points(p.mickeysX, kMickeysAcross, d.restX);
  d.y += Points(p.mickeysY, kMickeysDown, d.restY);
  KeepWithinRanges(d);
}

// Positions fit, as range limits come from 16-bit values.
std::int16_t Word(int v) { return static_cast<std::int16_t>(v); }

}  // namespace

MouseResetResult MouseReset(Machine& machine) {
  Mouse& mouse = machine.mouse;
  if (!mouse.present()) return {0, 0};
  mouse.TakePending();
  mouse.driver = MouseDriverState{};
  mouse.driver.installed = true;
  mouse.driver.x = 320;
  mouse.driver.y = 100;
  return {0xFFFF, Mouse::kButtons};
}

MousePosition MouseReadPosition(Machine& machine) {
  Mouse& mouse = machine.mouse;
  if (!mouse.driver.installed) return {0, 0, 0};
  TakeIn(mouse);
  mouse.NoteRead(machine.Now());
  return {mouse.buttons(), Word(mouse.driver.x), Word(mouse.driver.y)};
}

void MouseSetPosition(Machine& machine, std::int16_t x, std::int16_t y) {
  MouseDriverState& d = machine.mouse.driver;
  if (!d.installed) return;
  machine.mouse.TakePending();  // what came before is behind the new position
  d.x = x;
  d.y = y;
  KeepWithinRanges(d);
}

namespace {

// Functions 7 and 8: the range of one axis, given either way round.
void SetRange(MouseDriverState& d, int& low, int& high, std::int16_t a, std::int16_t b) {
  if (!d.installed) return;
  low = std::min(a, b);
  high = std::max(a, b);
  // A position now outside moves at once to the nearer limit; pending motion waits for the next
  // read and then meets the new range.
  KeepWithinRanges(d);
}

}  // namespace

void MouseSetHorizontalRange(Machine& machine, std::int16_t minimum, std::int16_t maximum) {
  MouseDriverState& d = machine.mouse.driver;
  SetRange(d, d.minX, d.maxX, minimum, maximum);
}

void MouseSetVerticalRange(Machine& machine, std::int16_t minimum, std::int16_t maximum) {
  MouseDriverState& d = machine.mouse.driver;
  SetRange(d, d.minY, d.maxY, minimum, maximum);
}

}  // namespace pc
