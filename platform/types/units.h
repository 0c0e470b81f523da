#pragma once
// Small strong-ish types where numbers of different kinds meet.
#include <cstdint>
#include <limits>

namespace pc {

// Milliseconds on the platform clock (since the machine started).
using Ms = std::int64_t;
inline constexpr Ms kForever = std::numeric_limits<Ms>::max() / 4;

// The text screen as the programs count it: column 1..80, row 1..25.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

}  // namespace pc
