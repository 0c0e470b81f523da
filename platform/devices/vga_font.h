#pragma once
// The character generator of the VGA text mode: 256 glyphs of 8 x 16 dots in CP437 order, one
// byte a scan line, bit 7 the leftmost dot. Read from a PC screen font (PSF version 1 or 2, as a
// console font package ships it): when the font carries a Unicode table, each CP437 code takes
// the glyph of the Unicode character it shows, so a font in another order still gives CP437;
// without one the first 256 glyphs are taken as they stand. A PCF font serves as well.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace pc {

struct VgaFont {
  static constexpr int kHeight = 16;
  std::array<std::uint8_t, 256 * kHeight> glyphs{};

  std::uint8_t Row(std::uint8_t code, int scanLine) const {
    return scanLine < kHeight ? glyphs[static_cast<std::size_t>(code * kHeight + scanLine)] : 0;
  }
};

// False with the reason in error when the bytes are no PSF font of 8 dots wide and 16 high.
bool ParsePsfFont(std::span<const std::uint8_t> bytes, VgaFont& font, std::string& error);

// The same for an X11 PCF font in an 8-bit encoding (a code page 437 font such as the terminal
// fonts for DOS encodings): each code takes the glyph its encoding table names, placed in the
// cell by the font's ascent; codes without a glyph stay blank.
bool ParsePcfFont(std::span<const std::uint8_t> bytes, VgaFont& font, std::string& error);

}  // namespace pc
