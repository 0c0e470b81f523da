#include "platform/host/display/paced_display.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace pc::host {

void PacedDisplay::Render(const DisplayFrame& frame) {
  newest_ = FrameStamp{frame.number, frame.takenAt, Ns{0}, ScrollOffsetOf(frame.registers)};
  // A frame the machine took before a refresh that already showed another (it came to hand late)
  // waits for the next one.
  dueAt_ = refresh_.AtOrAfter(std::max(frame.takenAt, presentedAt_ + Ns{1}));
}

void PacedDisplay::Gather(Machine& machine) {
  if (!newest_ || machine.NowNs() < dueAt_) return;
  newest_->presented = presentedAt_ = dueAt_;
  presented_(*newest_);
  newest_.reset();
}

std::optional<Ns> PacedDisplay::NextDueNs(Ns) const {
  return newest_ ? std::optional<Ns>(dueAt_) : std::nullopt;
}

}  // namespace pc::host
