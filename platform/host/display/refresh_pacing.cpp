/*
 * Finds refresh moments on a fixed grid, reads the retrace setting, and passes the grid's origin
 * and period to the VGA.
 */
#include "platform/host/display/refresh_pacing.h"

#include "platform/devices/vga.h"

namespace pc::host {

Ns RefreshTimes::AtOrAfter(Ns t) const {
  if (t <= origin) return origin;
  FrameTimer refreshes;
  refreshes.Anchor(0, origin, period);
  // One nanosecond is taken off so that a t exactly on a refresh yields that refresh, not the
  // following one.
  return refreshes.EndAfter(t - Ns{1});
}

std::optional<bool> RetraceFollowsDisplay(const std::string& setting, std::string& error) {
  if (setting.empty() || setting == "vga") return false;
  if (setting == "display") return true;
  error = "PC_RETRACE=" + setting + ": unbekannt (vga oder display)";
  return std::nullopt;
}

void FollowRefresh(Vga& vga, const RefreshTimes& refresh) { vga.FollowRefresh(refresh.origin, refresh.period); }

}  // namespace pc::host
