#pragma once
// The window: shows the rasterizer's 720 x 400 frames in an SDL2 window, on a thread of its own
// (window_thread.h), in a 4:3 box with every scan line equally high (sharp_scale.h), black
// around it; Alt-Enter and F11 switch to full screen and back. Keys typed in the window become PC
// key codes (sdl_keys.h); closing the window types Alt-X and leaves no more keys to come, so a
// program ends as by its way-out key. The title names the program and what it shows. When the
// window closes at the end, the rows of its last screen that hold text are printed on the
// terminal the program was started from, as the terminal display leaves them.
#include <memory>
#include <string>

#include "platform/host/display/interactive_display.h"
#include "platform/machine/clock.h"

namespace pc::host {

// True when a display server is reachable for a window (X11 or Wayland, or an SDL video driver
// named in SDL_VIDEODRIVER).
bool WindowSystemReachable();

struct WindowOptions {
  std::string title;          // the program's name
  std::string frameLog;       // where the frame log goes; empty: none
  bool followRefresh = false; // PC_RETRACE=display
};

// Null with the reason in error when no window can be opened (no display server, no font).
std::unique_ptr<InteractiveDisplay> OpenSdlWindow(const WindowOptions& options, const Clock& clock, std::string& error);

}  // namespace pc::host
