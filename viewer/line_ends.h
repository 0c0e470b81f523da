#pragma once
// The places of every CR and LF in a piece of a Blockread buffer, found 64 bytes at a time and
// written out as a list, so that cutting the lines is a walk along that list instead of a search
// per line whose branches the processor cannot foresee.
#include <cstddef>
#include <cstdint>

namespace sivo {

// Room FindLineEnds needs beyond one entry per byte searched.
inline constexpr std::size_t kLineEndsSlack = 2;

// Offsets of the CR and LF bytes in data[from, end), rising; end is at most 65536. out needs room
// for end - from + kLineEndsSlack entries (what lies behind the count is scratch). Returns the count.
std::size_t FindLineEnds(const std::uint8_t* data, std::size_t from, std::size_t end, std::uint16_t* out);

}  // namespace sivo
