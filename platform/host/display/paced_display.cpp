#include "platform/host/display/paced_display.h"

#include "platform/machine/machine.h"

namespace pc::host {

void PacedDisplay::Render(const DisplayFrame& frame) {
  newest_ = FrameStamp{frame.number, frame.takenAt, Ns{0}, ScrollOffsetOf(frame.registers)};
  dueAt_ = refresh_.AtOrAfter(frame.takenAt);
}

void PacedDisplay::Gather(Machine& machine) {
  if (!newest_ || machine.NowNs() < dueAt_) return;
  newest_->presented = dueAt_;
  presented_(*newest_);
  newest_.reset();
}

std::optional<Ns> PacedDisplay::NextDueNs(Ns) const {
  return newest_ ? std::optional<Ns>(dueAt_) : std::nullopt;
}

}  // namespace pc::host
