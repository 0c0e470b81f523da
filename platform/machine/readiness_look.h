#pragma once
// What the machine's latest look at the host descriptors found, so that a source reads its
// descriptor only when that look says there is something: not when the look found nothing, nor a
// second time after one look found something (what a look found is read once). Without a known
// look (the virtual clock, a wait cut short by a signal, a descriptor nobody waits on) a source
// always reads. A look is stale a frame after it was taken; the machine then looks again without
// waiting, so a busy program still sees its input.
#include <cstdint>
#include <vector>

#include "platform/machine/clock.h"
#include "platform/types/units.h"

namespace pc {

class ReadinessLook {
public:
  // A look taken at `now` at the descriptors fds, which found `found` (bit i for fds[i]).
  void Note(Ms now, const std::vector<int>& fds, Readiness found);
  // True when the latest look is a frame old (or none was taken).
  bool Stale(Ms now) const;
  // Whether fd should be read now; a yes is given once per look.
  bool ShouldRead(int fd);

private:
  std::vector<int> lookedAt_;
  std::uint64_t mayRead_ = 0;
  bool known_ = false;
  Ms lookedAtMs_ = 0;
};

}  // namespace pc
