#pragma once
// A display of the screen on the host (terminal or window). The machine gives it each frame that
// differs from the one before, at most once per frame of the VGA (70.08 a second), at the moment
// the frame is taken.
#include <cstdint>
#include <string>

#include "platform/machine/display_registers.h"
#include "platform/machine/scan_out.h"
#include "platform/machine/video_memory.h"
#include "platform/types/units.h"

namespace pc {

// One frame as the display hardware would show it.
struct DisplayFrame {
  const ShownScreen& screen;             // at cell resolution
  const VideoMemory& video;              // for displays that draw pixels
  const DisplayRegisters& registers;
  std::int64_t number;                   // frame count since the start (blinking)
  Ns takenAt{0};                         // when the machine took it, on the program's clock
  bool last = false;                     // the program has ended: the frame it left
};

class Display {
public:
  virtual ~Display() = default;
  virtual void Render(const DisplayFrame& frame) = 0;
  // Leaves the host as it was (terminal modes), keeping the last screen visible where it can.
  virtual void Close() = 0;
  // A display that shows blinking is given a frame also when only the blink phase changed.
  virtual bool ShowsBlinking() const { return false; }
  // A display that draws pixels is given a frame whenever video memory or the registers
  // changed (a scan line's scroll), not only when the cells of the screen did.
  virtual bool ShowsPixels() const { return false; }
  // The name of what the program shows now (a window shows it in its title).
  virtual void ShowDocumentName(const std::string& name) { (void)name; }
};

}  // namespace pc
