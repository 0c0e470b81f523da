#pragma once
// The folder display/ holds the displays of this host and their keys: the terminal (terminal_display,
// with terminal_keys turning what the terminal types into PC key codes), the logic both share
// (screen_painter: only changed cells are drawn), the window (sdl_window, sdl_keys) with SDL loaded
// at run time (sdl_library) and the console font it draws with (console_font), PC_SCREEN's dump
// of the last screen (screen_dump), and the terminal given back after a fatal signal
// (fatal_signals).
//
// A display that is also where the user types: the terminal, the window. Host set-up takes any of
// them as the machine's display and, unless a key script types instead, as its key source.
#include "platform/console/keyboard.h"
#include "platform/machine/display.h"

namespace pc::host {

class InteractiveDisplay : public Display, public KeySource {
public:
  // Keys typed here are dropped (a key script types instead); the display still follows its
  // host (a resize, a closed window), so it stays a source of the machine.
  virtual void IgnoreKeys() = 0;
  // Whether the user can point here with a mouse (the machine's mouse is then present), and
  // dropping what the mouse does (a script plays the mouse instead).
  virtual bool HasMouse() const { return false; }
  virtual void IgnoreMouse() {}
  // A game controller at this display is the game port's joystick (the window's; no other).
  virtual void UseGameController() {}
};

}  // namespace pc::host
