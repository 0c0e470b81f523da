/*
 * Turns frame numbers into end times and back in whole nanoseconds, choosing between the run since
 * the latest anchor and the one before it.
 */
#include "platform/devices/frame_timer.h"

#include <algorithm>

namespace pc {

namespace {
// n x numerator / denominator, split so that it stays inside 64 bits for any run of the program.
std::int64_t Scaled(std::int64_t n, std::int64_t numerator, std::int64_t denominator) {
  return n / denominator * numerator + n % denominator * numerator / denominator;
}
}  // namespace

Ns FrameTimer::Run::EndOf(std::int64_t k) const {
  return firstEnd + Ns{Scaled(k - first, period.numerator, period.denominator)};
}

std::int64_t FrameTimer::Run::IndexAt(Ns t) const {
  // Integer division can leave this estimate a frame off, so the loops settle it against EndOf.
  std::int64_t k = first + Scaled((t - firstEnd).count(), period.denominator, period.numerator);
  while (EndOf(k + 1) <= t) ++k;
  while (k > first && EndOf(k) > t) --k;
  return k;
}

Ns FrameTimer::End(std::int64_t k) const {
  return k >= now_.first ? now_.EndOf(k) : before_.EndOf(k);
}

std::int64_t FrameTimer::IndexAt(Ns t) const {
  if (t >= now_.firstEnd) return now_.IndexAt(t);
  if (t < before_.firstEnd) return before_.first;
  // The old run's spacing may reach past the anchor; the cap keeps the new run's numbers from
  // appearing early.
  return std::min(before_.IndexAt(t), now_.first - 1);
}

void FrameTimer::Anchor(std::int64_t k, Ns at, FramePeriod period) {
  before_ = now_;
  now_ = {k, at, period};
}

}  // namespace pc
