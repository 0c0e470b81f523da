#pragma once
// Small strong-ish types where numbers of different kinds meet.
#include <chrono>
#include <cstdint>
#include <limits>

namespace pc {

// Milliseconds on the platform clock (since the machine started).
using Ms = std::int64_t;
inline constexpr Ms kForever = std::numeric_limits<Ms>::max() / 4;

// A moment on the platform clock to the nanosecond: where waits end and frames are due, so that
// deadlines are exact and consecutive waits do not add up rounding.
using Ns = std::chrono::nanoseconds;
inline constexpr std::int64_t kNsPerMs = 1000000;
inline constexpr Ns kForeverNs{std::numeric_limits<std::int64_t>::max() / 4};

// A moment in milliseconds as nanoseconds; kForever (and anything that far) stays forever.
constexpr Ns NsFromMs(Ms ms) {
  constexpr Ms kLimit = kForeverNs.count() / kNsPerMs;
  if (ms >= kLimit) return kForeverNs;
  if (ms <= -kLimit) return -kForeverNs;
  return Ns{ms * kNsPerMs};
}
// The whole milliseconds reached at t (rounded down, also before 0).
constexpr Ms MsFromNs(Ns t) {
  std::int64_t n = t.count();
  return n >= 0 ? n / kNsPerMs : -((-n + kNsPerMs - 1) / kNsPerMs);
}

// The text screen as the programs count it: column 1..80, row 1..25.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

}  // namespace pc
