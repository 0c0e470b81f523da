/*
 * Feeds wgetch values to the decoder and compares the PC codes that come out. The table cases each
 * run one burst through a fresh decoder and then end the input. Two separate tests cover what a
 * single burst cannot show: a character that continues after the end of input, and the resize
 * flag, which yields no codes.
 */
#include "platform/host/display/terminal_keys.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <string>

namespace pc::host {
namespace {

using Codes = std::vector<std::uint8_t>;

struct DecodeCase {
  const char* name;
  // Holds int, not bytes, because KEY_ values lie above 255.
  std::vector<int> typed;  // wgetch values, as one burst of input
  Codes codes;
};

class TerminalKeys : public testing::TestWithParam<DecodeCase> {};

TEST_P(TerminalKeys, DecodeToPcCodes) {
  TerminalKeyDecoder decoder;
  Codes out;
  for (int k : GetParam().typed) decoder.Feed(k, out);
  // LoneEscIsEsc depends on this call, as Feed only holds the 27.
  decoder.EndOfInput(out);
  EXPECT_EQ(out, GetParam().codes);
}

// In the malformed cases each broken sequence costs one '?', not one per byte. Overlong holds two:
// 0xC0 0x80 decodes to 0 and 0xE0 0x80 0xAF to 0x2F, both too small for their length. OutOfRange
// decodes to 0x110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Table, TerminalKeys,
    testing::Values(
        DecodeCase{"Ascii", {'a', 'Z', ' '}, {'a', 'Z', ' '}},
        DecodeCase{"FunctionKeys", {KEY_F(1), KEY_F(10), KEY_F(13)}, {0, 59, 0, 68, 0, 84}},
        DecodeCase{"Arrows", {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}, {0, 72, 0, 80, 0, 75, 0, 77}},
        DecodeCase{"Paging", {KEY_HOME, KEY_END, KEY_PPAGE, KEY_NPAGE}, {0, 71, 0, 79, 0, 73, 0, 81}},
        DecodeCase{"EnterAndBackspace", {'\r', '\n', KEY_ENTER, KEY_BACKSPACE, 127, 8}, {13, 13, 13, 8, 8, 8}},
        DecodeCase{"LoneEscIsEsc", {27}, {27}},
        DecodeCase{"EscThenLetterIsAlt", {27, 'x', 27, 'Q'}, {0, 45, 0, 16}},
        DecodeCase{"EscThenOtherKeyIsBoth", {27, '1', 27, KEY_F(2)}, {27, '1', 27, 0, 60}},
        DecodeCase{"UnknownCursesKeysDropped", {KEY_MOUSE, KEY_F(30), 'a'}, {'a'}},
        DecodeCase{"Utf8Umlauts", {0xC3, 0xA4, 0xC3, 0x9F}, {0x84, 0xE1}},
        DecodeCase{"Utf8ThreeBytes", {0xE2, 0x95, 0x94}, {0xC9}},          // box corner
        DecodeCase{"NotInCp437", {0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}, {'?', '?'}},
        DecodeCase{"StrayContinuation", {0x80, 'a'}, {'?', 'a'}},
        DecodeCase{"InvalidLeadByte", {0xFF, 0xF8, 'b'}, {'?', '?', 'b'}},
        DecodeCase{"BrokenOffCharacter", {0xC3, 'a'}, {'?', 'a'}},
        DecodeCase{"BrokenByEsc", {0xE2, 0x82, 27}, {'?', 27}},
        DecodeCase{"BrokenBySpecialKey", {0xC3, KEY_UP}, {'?', 0, 72}},
        DecodeCase{"Overlong", {0xC0, 0x80, 0xE0, 0x80, 0xAF}, {'?', '?'}},
        DecodeCase{"Surrogate", {0xED, 0xA0, 0x80}, {'?'}},
        DecodeCase{"OutOfRange", {0xF4, 0x90, 0x80, 0x80}, {'?'}}),
    [](const testing::TestParamInfo<DecodeCase>& p) { return std::string(p.param.name); });

// The end of input falls between the two bytes; if it dropped the partial character, two '?' would
// come out instead of 0x94.
TEST(TerminalKeys, CharacterSplitAcrossReadsIsKept) {
  TerminalKeyDecoder decoder;
  Codes out;
  decoder.Feed(0xC3, out);
  decoder.EndOfInput(out);
  decoder.Feed(0xB6, out);
  EXPECT_EQ(out, Codes{0x94});  // ö
}

TEST(TerminalKeys, ResizeIsNoKey) {
  TerminalKeyDecoder decoder;
  Codes out;
  decoder.Feed(KEY_RESIZE, out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.TakeResized());
  // The first call cleared the flag, so one resize is reported once.
  EXPECT_FALSE(decoder.TakeResized());
}

}  // namespace
}  // namespace pc::host
