#include "platform/devices/vga_font.h"

#include <gtest/gtest.h>

#include <vector>

namespace pc {
namespace {

// A PSF1 font of 256 glyphs whose glyph g has g in every scan line; with a table, glyph 5 is
// named as U+2591 (CP437 B0h) and every other glyph as nothing.
std::vector<std::uint8_t> Psf1(bool table) {
  std::vector<std::uint8_t> b = {0x36, 0x04, static_cast<std::uint8_t>(table ? 0x02 : 0x00), 16};
  for (int g = 0; g < 256; ++g)
    for (int s = 0; s < 16; ++s) b.push_back(static_cast<std::uint8_t>(g));
  if (table)
    for (int g = 0; g < 256; ++g) {
      if (g == 5) { b.push_back(0x91); b.push_back(0x25); }
      b.push_back(0xFF);
      b.push_back(0xFF);
    }
  return b;
}

TEST(VgaFont, PsfGlyphsInCp437OrderByTheirUnicodeTable) {
  VgaFont font;
  std::string error;
  ASSERT_TRUE(ParsePsfFont(Psf1(false), font, error));
  EXPECT_EQ(font.Row(0xB0, 3), 0xB0);
  ASSERT_TRUE(ParsePsfFont(Psf1(true), font, error));
  EXPECT_EQ(font.Row(0xB0, 3), 5);
  EXPECT_EQ(font.Row(0xB1, 3), 0xB1);  // not in the table: the glyph at its own place
  EXPECT_EQ(font.Row(0xB0, 16), 0);    // below the glyph: blank
}

TEST(VgaFont, RefusesWhatIsNoEightBySixteenFont) {
  VgaFont font;
  std::string error;
  std::vector<std::uint8_t> small = Psf1(false);
  small[3] = 14;
  EXPECT_FALSE(ParsePsfFont(small, font, error));
  std::vector<std::uint8_t> cut = Psf1(false);
  cut.resize(1000);
  EXPECT_FALSE(ParsePsfFont(cut, font, error));
  EXPECT_FALSE(ParsePsfFont(std::vector<std::uint8_t>{'P', '6'}, font, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pc
