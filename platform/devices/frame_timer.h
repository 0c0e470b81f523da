#pragma once
// When the frames of the display end, on the program's clock: evenly, from an anchor on. At the
// start the VGA's 70.08 a second from the machine's start; re-anchored where the display's timing
// changes: the first wait for the retrace (which is then due at once), a display refresh the
// retrace follows. Frame numbers only ever go up.
#include <cstdint>

#include "platform/types/units.h"

namespace pc {

// A frame period as a fraction of nanoseconds, exact for 70.08 a second (10^11 / 7008) and for
// a whole number of hertz (10^9 / hz).
struct FramePeriod {
  std::int64_t numerator;
  std::int64_t denominator;

  static constexpr FramePeriod Vga() { return {100000000000LL, 7008}; }
  static constexpr FramePeriod Hertz(std::int64_t hz) { return {1000000000LL, hz}; }
  static constexpr FramePeriod Of(Ns length) { return {length.count(), 1}; }
};

class FrameTimer {
public:
  // The moment frame k ends (frame 0 began at the machine's start).
  Ns End(std::int64_t k) const;
  // The last frame that has ended at t (the first frame of the timer before it ends).
  std::int64_t IndexAt(Ns t) const;
  // The first frame end after t.
  Ns EndAfter(Ns t) const { return End(IndexAt(t) + 1); }
  // From frame k on, frames end at `at` + (j - k) x period. k must follow every frame that has
  // ended, and `at` come after End(k - 1).
  void Anchor(std::int64_t k, Ns at, FramePeriod period);
  FramePeriod period() const { return now_.period; }

private:
  // Frames from `first` on, the first ending at firstEnd.
  struct Run {
    std::int64_t first = 0;
    Ns firstEnd{0};
    FramePeriod period = FramePeriod::Vga();
    Ns EndOf(std::int64_t k) const;
    std::int64_t IndexAt(Ns t) const;  // for t at or after firstEnd
  };
  Run before_{};  // the run before the latest anchor, for frames before it
  Run now_{};
};

}  // namespace pc
