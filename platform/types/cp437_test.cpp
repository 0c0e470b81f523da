#include "platform/types/cp437.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(Cp437, EveryCodeRoundTripsThroughUnicode) {
  for (int c = 1; c < 256; ++c) {
    char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(c));
    int back = UnicodeToCp437(u);
    // The control range shows as glyphs; a glyph typed in UTF-8 means its code as well.
    EXPECT_EQ(back, c) << c;
  }
  EXPECT_EQ(Cp437ToUnicode(0x81), U'\u00FC');
  EXPECT_EQ(Cp437ToUnicode(0xC4), U'\u2500');
  EXPECT_EQ(Cp437ToUnicode(0x01), U'\u263A');
}

TEST(Cp437, Utf8Conversions) {
  struct Case {
    const char* what;
    std::string utf8;
    std::string cp437;
    bool backAgain;  // control codes and DEL go back out as their glyphs
  } cases[] = {
      {"ASCII", "abc\r\n\t", "abc\r\n\t", false},
      {"umlauts", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F",
       "\x84\x94\x81\x8E\x99\x9A\xE1", true},
      {"box and blocks", "\xE2\x95\x94\xE2\x96\x88", "\xC9\xDB", true},
      {"missing in CP437", "\xE2\x82\xAC\xF0\x9F\x98\x80", "??", false},
      {"DEL stays", "\x7F", "\x7F", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp437(c.utf8), c.cp437) << c.what;
    if (c.backAgain) {
      EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8) << c.what;
    }
  }
}

TEST(Cp437, TellsUtf8WithNonAscii) {
  struct Case {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", false},
      {"plain ASCII", false},
      {"Gr\xC3\xBC\xC3\x9F"
       "e",
       true},
      {"Gr\x81\xE1"
       "e",
       false},                      // CP437 umlauts
      {"\xC3", false},              // cut short
      {"\xC0\x80", false},          // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"\xF0\x9F\x98\x80", true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8WithNonAscii(c.bytes), c.utf8) << c.bytes;
}

}  // namespace
}  // namespace pc
