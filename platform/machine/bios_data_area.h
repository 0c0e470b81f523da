#pragma once
// The 256 bytes at 0040:0000, read and written at their real offsets.
#include <array>
#include <cstdint>

namespace pc {

namespace bda {
inline constexpr std::uint16_t kCom1Base = 0x00;    // word: I/O base of COM1
inline constexpr std::uint16_t kCom2Base = 0x02;    // word: I/O base of COM2
inline constexpr std::uint16_t kLpt1Base = 0x08;    // word: I/O base of LPT1
inline constexpr std::uint16_t kVideoMode = 0x49;   // byte: current video mode
inline constexpr std::uint16_t kColumns = 0x4A;     // word: text columns
inline constexpr std::uint16_t kPageSize = 0x4C;    // word: bytes per video page
inline constexpr std::uint16_t kPageStart = 0x4E;   // word: start offset of the active page
inline constexpr std::uint16_t kCursorPos = 0x50;   // word per page: low byte column, high byte row (0-based)
inline constexpr std::uint16_t kCursorShape = 0x60; // word: end and start scan line
inline constexpr std::uint16_t kActivePage = 0x62;  // byte
inline constexpr std::uint16_t kCrtcBase = 0x63;    // word: CRT controller port (0x3D4 colour)
inline constexpr std::uint16_t kRowsMinus1 = 0x84;  // byte: text rows - 1
inline constexpr std::uint16_t kCharHeight = 0x85;  // word: scan lines per character
}  // namespace bda

struct BiosDataArea {
  std::array<std::uint8_t, 256> bytes{};

  std::uint8_t Read8(std::uint16_t off) const { return bytes[off & 0xFF]; }
  std::uint16_t Read16(std::uint16_t off) const {
    return static_cast<std::uint16_t>(bytes[off & 0xFF] | (bytes[(off + 1) & 0xFF] << 8));
  }
  void Write8(std::uint16_t off, std::uint8_t v) { bytes[off & 0xFF] = v; }
  void Write16(std::uint16_t off, std::uint16_t v) {
    bytes[off & 0xFF] = static_cast<std::uint8_t>(v);
    bytes[(off + 1) & 0xFF] = static_cast<std::uint8_t>(v >> 8);
  }
};

}  // namespace pc
