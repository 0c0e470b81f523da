#pragma once
// The mouse as the host reports it, and the memory of its driver (interrupt 33h, see
// bios/mouse_services.h). The host says whether there is a mouse (a window is shown, the terminal
// reports mouse events, a script plays one) and hands over what it does: relative motion in
// mickeys, or, from a pointer that stands somewhere on the shown screen (the terminal's, the
// window's), that place as a fraction of the screen's width and height, which the driver maps
// onto the ranges the program set. The driver takes both in when the program reads the position.
#include <cstdint>

#include "platform/types/units.h"

namespace pc {

struct MouseDriverState {
  bool installed = false;  // reset found a mouse
  int x = 0, y = 0;
  int minX = 0, maxX = 639, minY = 0, maxY = 199;
  int restX = 0, restY = 0;  // mickeys not yet a whole pixel
};

class Mouse {
public:
  static constexpr int kButtons = 3;  // left, right, middle: bits 0, 1, 2
  // The program counts as using the mouse while it has read the position this recently.
  static constexpr Ms kInUseMs = 1000;

  // --- the host ---
  void SetPresent(bool present) { present_ = present; }
  bool present() const { return present_; }
  void Move(int mickeysX, int mickeysY) {
    mickeysX_ += mickeysX;
    mickeysY_ += mickeysY;
  }
  // The pointer at column x of 0..xLast and row y of 0..yLast of the shown screen.
  void PointAt(int x, int xLast, int y, int yLast) {
    pointX_ = x;
    pointXLast_ = xLast;
    pointY_ = y;
    pointYLast_ = yLast;
    pointed_ = true;
  }
  void SetButton(int button, bool down) {
    auto bit = static_cast<std::uint8_t>(1u << button);
    buttons_ = static_cast<std::uint8_t>(down ? buttons_ | bit : buttons_ & ~bit);
  }
  // True while the program reads the position (the terminal reports motion only then).
  bool InUse(Ms now) const { return driver.installed && readAt_ >= 0 && now - readAt_ < kInUseMs; }

  // --- the driver ---
  struct Pending {
    int mickeysX, mickeysY;
    bool pointed;
    int pointX, pointXLast, pointY, pointYLast;
  };
  Pending TakePending() {
    Pending p{mickeysX_, mickeysY_, pointed_, pointX_, pointXLast_, pointY_, pointYLast_};
    mickeysX_ = mickeysY_ = 0;
    pointed_ = false;
    return p;
  }
  std::uint8_t buttons() const { return buttons_; }
  void NoteRead(Ms now) { readAt_ = now; }
  MouseDriverState driver;

private:
  bool present_ = false;
  int mickeysX_ = 0, mickeysY_ = 0;
  bool pointed_ = false;
  int pointX_ = 0, pointXLast_ = 1, pointY_ = 0, pointYLast_ = 1;
  std::uint8_t buttons_ = 0;
  Ms readAt_ = -1;
};

}  // namespace pc
