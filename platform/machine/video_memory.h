#pragma once
// Text video memory at segment B800: 64 KB of character/attribute pairs. Page 0 of mode 3 is the
// first 4000 bytes, 80 columns by 25 rows, row-major.
#include <array>
#include <cstdint>

#include "platform/types/units.h"

namespace pc {

struct VideoMemory {
  static constexpr std::size_t kSize = 65536;
  std::array<std::uint8_t, kSize> bytes{};

  // Cells of page 0, 0-based column and row.
  static std::size_t Offset(int col0, int row0) {
    return static_cast<std::size_t>((row0 * kScreenColumns + col0) * 2);
  }
  std::uint8_t Char(int col0, int row0) const { return bytes[Offset(col0, row0)]; }
  std::uint8_t Attr(int col0, int row0) const { return bytes[Offset(col0, row0) + 1]; }
  void Set(int col0, int row0, std::uint8_t ch, std::uint8_t attr) {
    bytes[Offset(col0, row0)] = ch;
    bytes[Offset(col0, row0) + 1] = attr;
  }
};

}  // namespace pc
