#pragma once
// The window: shows the rasterizer's 720 x 400 frames in an SDL2 window, scaled to the window
// with the 4:3 shape of the monitor kept (black bars where the window's shape differs), each frame
// presented once as the machine hands it over, without waiting for the host's vertical sync. Keys
// typed in the window become PC key codes (sdl_keys.h); closing the window types Alt-X and leaves
// no more keys to come, so a program ends as by its way-out key. When the window closes at the
// end, the rows of its last screen that hold text are printed on the terminal the program was
// started from, as the terminal display leaves them.
#include <memory>
#include <string>

#include "platform/host/display/interactive_display.h"

namespace pc::host {

// True when a display server is reachable for a window (X11 or Wayland, or an SDL video driver
// named in SDL_VIDEODRIVER).
bool WindowSystemReachable();

// Null with the reason in error when no window can be opened (no display server, no font).
std::unique_ptr<InteractiveDisplay> OpenSdlWindow(const std::string& title, std::string& error);

}  // namespace pc::host
