#pragma once
// The places of every CR and LF in a piece of a Blockread buffer, found 64 bytes at a time and
// written out as a list, so that cutting the lines is a walk along that list instead of a search
// per line whose branches the processor cannot foresee.
#include <cstddef>
#include <cstdint>

#include "viewer/cpu_features.h"

namespace sivo {

// Room FindLineEnds needs beyond one entry per byte searched.
inline constexpr std::size_t kLineEndsSlack = 2;

// Offsets of the CR and LF bytes in data[from, end), rising; end is at most 65536. out needs room
// for end - from + kLineEndsSlack entries (what lies behind the count is scratch). Returns the count.
// wide: with the 256-bit instructions (the 128-bit ones otherwise).
std::size_t FindLineEnds(const std::uint8_t* data, std::size_t from, std::size_t end, std::uint16_t* out,
                         bool wide = HaveAvx2());

}  // namespace sivo
