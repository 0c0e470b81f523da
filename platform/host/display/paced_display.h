#pragma once
// A display with no screen behind it that presents each frame at the refreshes of a stand-in
// display, on the program's clock: at each refresh the newest frame taken by then, if it was not
// presented yet. It is the frame log of a headless run (PC_FRAME_LOG with PC_DISPLAY=none), and
// shows on the virtual clock how frames meet a display's refresh.
#include <functional>
#include <optional>

#include "platform/host/display/frame_log.h"
#include "platform/host/display/refresh_pacing.h"
#include "platform/machine/display.h"
#include "platform/machine/event_source.h"

namespace pc::host {

class PacedDisplay final : public Display, public EventSource {
public:
  using Presented = std::function<void(const FrameStamp&)>;
  PacedDisplay(RefreshTimes refresh, Presented presented)
      : refresh_(refresh), presented_(std::move(presented)) {}

  void Render(const DisplayFrame& frame) override;
  void Close() override {}
  bool ShowsPixels() const override { return true; }

  void Gather(Machine& machine) override;
  std::optional<Ns> NextDueNs(Ns now) const override;

private:
  RefreshTimes refresh_;
  Presented presented_;
  std::optional<FrameStamp> newest_;  // taken, not yet presented
  Ns dueAt_{0};                       // the refresh that presents it
  Ns presentedAt_{-kForeverNs};       // the refresh that presented the last one
};

}  // namespace pc::host
