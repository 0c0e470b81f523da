/*
 * Each pass takes in text growth, moves the view, shows the position, then reads the joystick,
 * mouse, wheel and at most one key, so input takes effect on the next pass's movement. The view is
 * a top line plus a scan-line offset within it; jumps set the top line and redraw, while smooth
 * movement changes the offset and turns full rows into ring scrolls. The following flag links the
 * two: reaching the end sets it, moving back clears it, and text growth restarts downward motion
 * only while it is set.
 */
#include "viewer/control_loop.h"

#include "platform/machine/machine.h"
#include "platform/types/ascii_case.h"
#include "viewer/display/status_line.h"
#include "viewer/display/text_window.h"
#include "viewer/input/steering.h"
#include "viewer/keys.h"
#include "viewer/shown_text.h"

namespace sivo {

namespace {

constexpr std::int32_t kPageLines = 24, kWheelLines = 3;

bool PauseEachLine(const Viewer& v) { return v.options.pauseEachLine != 0; }

void RenderWindow(Viewer& v) { RenderLines(v, v.view.topLine, v.view.topLine + kWindowRows - 1, true); }

}  // namespace

// Scroll calls draw from topLine and fineOffset, so both are updated first. With 16-line
// characters and 100 lines, an offset of 35 at the top becomes topLine 2 and offset 3.
void ApplyMotion(Viewer& v, MotionState& motion) {
  ViewState& view = v.view;
  if (view.panOffset < 0) view.panOffset = 0;
  if (view.panOffset > static_cast<std::int16_t>(view.maxPan)) view.panOffset = static_cast<std::int16_t>(view.maxPan);
  v.positionUpdate = true;
  const int height = view.charHeight;
  if (view.fineOffset > 0 && view.fineOffset >= height) {
    int rows = view.fineOffset / height;
    if (std::int64_t{view.topLine} + rows + 24 < v.store.lineCount) {
      view.topLine += rows;
      view.fineOffset = static_cast<std::int16_t>(view.fineOffset % height);
      if (PauseEachLine(v)) motion.direction = direction::kStopped;
      ScrollRowsDown(v, rows);
    } else {
      view.fineOffset = kEndFineOffset;
      motion.direction = direction::kStopped;
      view.following = true;
    }
  } else {
    // One row per turn, so topLine can stop exactly at 0. There the offset is zeroed, which ends
    // the loop, and the direction is kept.
    while (view.fineOffset < 0) {
      if (view.topLine > 0) {
        --view.topLine;
        view.following = false;
        view.fineOffset = static_cast<std::int16_t>(view.fineOffset + height);
        if (PauseEachLine(v)) motion.direction = direction::kStopped;
        ScrollRowsUp(v, 1);
      } else {
        view.fineOffset = 0;
        ScrollRowsUp(v, 0);
      }
    }
  }
  // ShowRing clears the flag after setting the scroll position itself; without this test a row
  // scroll would set it, and wait for the retrace, a second time.
  if (v.positionUpdate) {
    SetScrollPosition(v.machine, v.vga, view.panOffset, view.fineOffset);
    UpdatePositionMarker(v);
  }
}

void MovePass(Viewer& v, MotionState& motion) {
  // The remainder below 32 stays for later passes: speed 2 moves one scan line every 16 passes.
  // When stopped the step is dropped, but ApplyMotion still runs and paces the loop.
  motion.accumulator = static_cast<std::uint16_t>(motion.accumulator + motion.speed);
  int step = motion.accumulator / 32;
  motion.accumulator = static_cast<std::uint16_t>(motion.accumulator - step * 32);
  ViewState& view = v.view;
  switch (motion.direction) {
    case direction::kLeft: view.panOffset = static_cast<std::int16_t>(view.panOffset - step); break;
    case direction::kRight: view.panOffset = static_cast<std::int16_t>(view.panOffset + step); break;
    case direction::kUp: view.fineOffset = static_cast<std::int16_t>(view.fineOffset - step); break;
    case direction::kDown: view.fineOffset = static_cast<std::int16_t>(view.fineOffset + step); break;
    default: break;
  }
  ApplyMotion(v, motion);
}

void GoToStart(Viewer& v) {
  v.view.following = false;
  v.view.topLine = 0;
  v.view.fineOffset = 0;
  v.view.panOffset = 0;
  RenderLines(v, 0, kWindowRows - 1, true);
}

void GoToEnd(Viewer& v) {
  ShowEndOfText(v);
  v.view.following = true;
  v.view.topLine = v.store.lineCount - kPageLines;
  v.view.fineOffset = 0;
  v.view.panOffset = 0;
  // The range runs one past the last line; RenderLines draws that one empty, clearing the row
  // below the text.
  RenderLines(v, v.view.topLine, v.store.lineCount, true);
}

void MoveUp(Viewer& v, std::int32_t lines) {
  v.view.following = false;
  v.view.topLine = v.view.topLine > lines ? v.view.topLine - lines : 0;
  RenderWindow(v);
}

void MoveDown(Viewer& v, std::int32_t lines) {
  std::int32_t last = v.store.lineCount - kPageLines;
  if (std::int64_t{v.view.topLine} + lines > last) {
    v.view.topLine = last;
    v.view.following = true;
    RenderLines(v, v.view.topLine, v.store.lineCount, true);
  } else {
    v.view.topLine += lines;
    RenderWindow(v);
  }
}

bool ExtendedKey(Viewer& v, MotionState& motion, std::uint8_t scanCode) {
  return DispatchKey(v, motion, {true, scanCode});
}

bool NormalKey(Viewer& v, MotionState& motion, std::uint8_t key) { return DispatchKey(v, motion, {false, key}); }

void FollowText(Viewer& v, MotionState& motion) {
  if (RefreshShownText(v)) {
    RenderWindow(v);
    // This resets the position fields too; ShowPosition refills them later in the same pass.
    ShowStatusLine(v);
  }
  // The same limit as for a one-row scroll in ApplyMotion, so motion starts only when a row can
  // really move.
  if (v.view.following && motion.direction == direction::kStopped &&
      std::int64_t{v.view.topLine} + kPageLines + 1 < v.store.lineCount)
    motion.direction = direction::kDown;
}

void RunControlLoop(Viewer& v) {
  v.view.fineOffset = 0;
  v.view.panOffset = 0;
  MotionState motion;
  pc::Keyboard& keyboard = v.machine.keyboard;
  for (;;) {
    FollowText(v, motion);
    MovePass(v, motion);
    ShowPosition(v);
    JoystickSteering(v, motion);
    MouseSteering(v, motion);
    // The wheel: three lines a notch, up for a notch away from the user.
    for (int notches = v.machine.wheel.Take(); notches != 0; notches -= notches > 0 ? 1 : -1) {
      if (notches > 0) MoveUp(v, kWheelLines);
      else MoveDown(v, kWheelLines);
    }
    bool goOn = true;
    if (keyboard.KeyPressed()) {
      std::uint8_t key = pc::UpCaseAscii(keyboard.ReadKey());
      // A second byte already waiting is taken as an extended key's scan code, and the first byte
      // is dropped.
      if (keyboard.KeyPressed()) goOn = ExtendedKey(v, motion, pc::UpCaseAscii(keyboard.ReadKey()));
      else goOn = NormalKey(v, motion, key);
    } else if (keyboard.NoMoreKeys()) {
      goOn = false;  // no key can come any more: as if Esc was pressed
    }
    if (!goOn) return;
  }
}

}  // namespace sivo
