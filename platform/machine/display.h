#pragma once
// A renderer of the text screen on the host (terminal or window). The machine calls Render at most
// once per frame, and only when video memory or the cursor changed since the last call.
#include "platform/machine/bios_data_area.h"
#include "platform/machine/video_memory.h"

namespace pc {

class Display {
public:
  virtual ~Display() = default;
  virtual void Render(const VideoMemory& video, const BiosDataArea& bda) = 0;
  // Leaves the host as it was (terminal modes), keeping the last screen visible where it can.
  virtual void Close() = 0;
};

}  // namespace pc
