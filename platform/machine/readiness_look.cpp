/*
 * Note stores a look's descriptors and bit mask; ShouldRead finds a descriptor's bit by its list
 * position and clears it while answering.
 */
#include "platform/machine/readiness_look.h"

#include "platform/machine/frame_deadline.h"

namespace pc {

namespace {
// Readiness holds one bit per descriptor for the first 64.
constexpr std::size_t kBits = 64;
}  // namespace

void ReadinessLook::Note(Ms now, const std::vector<int>& fds, Readiness found) {
  lookedAtMs_ = now;
  known_ = found.known;
  // The previous list and bits stay, but a false known_ keeps ShouldRead from using them.
  if (!found.known) return;
  lookedAt_ = fds;
  mayRead_ = found.readable;
}

bool ReadinessLook::Stale(Ms now) const { return now >= lookedAtMs_ + kFrameMs; }

bool ReadinessLook::ShouldRead(int fd) {
  if (!known_ || fd < 0) return true;
  // Stops before index 64, where the shift below would be undefined.
  for (std::size_t i = 0; i < lookedAt_.size() && i < kBits; ++i) {
    if (lookedAt_[i] != fd) continue;
    std::uint64_t bit = std::uint64_t{1} << i;
    bool readable = (mayRead_ & bit) != 0;
    mayRead_ &= ~bit;
    return readable;
  }
  return true;
}

}  // namespace pc
