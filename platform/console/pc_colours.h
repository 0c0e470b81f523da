#pragma once
// The PC's eight colour numbers (1 blue, 4 red) and the ANSI ones (1 red, 4 blue) name the same
// colours with the red and blue bits swapped; the table maps either way (it is its own inverse).
#include <cstdint>

namespace pc {

inline constexpr std::uint8_t kPcAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace pc
