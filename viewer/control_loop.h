#pragma once
// The scroll control loop of one file: once per video frame it adds the speed (in 1/32 pixel or
// scan line) to a fixed-point accumulator, moves the view by the whole part, turns scan lines into
// whole-row scrolls, and dispatches the keys. SetScrollPosition's retrace wait is its only clock.
#include <cstdint>

#include "platform/console/keyboard.h"
#include "viewer/viewer.h"

namespace sivo {

// Directions are the scan codes of the arrow keys.
namespace direction {
inline constexpr std::uint8_t kUp = pc::scan::kUp, kDown = pc::scan::kDown, kLeft = pc::scan::kLeft,
                              kRight = pc::scan::kRight, kStopped = ' ';
}

struct MotionState {
  std::uint16_t speed = 32;
  std::uint16_t accumulator = 0;
  std::uint8_t direction = direction::kStopped;
};

// Runs until Esc (also taken when no key can come any more).
void RunControlLoop(Viewer& v);

// One pass's movement: the accumulator step, the offsets, ApplyMotion.
void MovePass(Viewer& v, MotionState& motion);
void ApplyMotion(Viewer& v, MotionState& motion);

// Takes in what the index of a text shown from its file found since the last frame; a view at the
// end of a text that grew scrolls on to its new end at the chosen speed.
void FollowText(Viewer& v, MotionState& motion);

void GoToStart(Viewer& v);
void GoToEnd(Viewer& v);
void MoveUp(Viewer& v, std::int32_t lines);
void MoveDown(Viewer& v, std::int32_t lines);

// A key read by the loop, dispatched through the key table (keys.h); false for Esc (leave the loop).
bool ExtendedKey(Viewer& v, MotionState& motion, std::uint8_t scanCode);
bool NormalKey(Viewer& v, MotionState& motion, std::uint8_t key);

// F5: the keys of steering and reading; waits for a key without reading it.
void ShowControlWindow(Viewer& v);

}  // namespace sivo
