#pragma once
// The display's refresh and the modelled frames. By default the frames keep the VGA's 70.08 a
// second and each refresh of the display shows the newest frame taken by then (on a 60 Hz
// display one frame in seven is never seen). With PC_RETRACE=display the modelled retrace
// follows the display's refresh instead: frames end at its refreshes, each is shown exactly once,
// and the program runs at the display's rate (a 60 Hz display scrolls at 60/70 of the speed).
#include <optional>
#include <string>

#include "platform/devices/frame_timer.h"
#include "platform/types/units.h"

namespace pc {
class Vga;
}  // namespace pc

namespace pc::host {

// Moments a display refreshes: `period` apart from `origin` on.
struct RefreshTimes {
  Ns origin{0};
  FramePeriod period = FramePeriod::Hertz(60);
  // The first refresh at or after t.
  Ns AtOrAfter(Ns t) const;
};

// PC_RETRACE: "vga" (or unset) or "display"; nullopt with the reason in error for anything else.
std::optional<bool> RetraceFollowsDisplay(const std::string& setting, std::string& error);

// From the next frame on, the modelled frames end at the display's refreshes.
void FollowRefresh(Vga& vga, const RefreshTimes& refresh);

}  // namespace pc::host
