#pragma once
// Text video memory at segment B800: 64 KB of character/attribute pairs. Which cells form the
// screen is said by the text plane (what a program set up) and the display registers (what the
// display shows of it).
#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

struct VideoMemory {
  static constexpr std::size_t kSize = 65536;
  std::array<std::uint8_t, kSize> bytes{};
};

}  // namespace pc
