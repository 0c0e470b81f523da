#include "platform/console/ansi_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/ansi_action_log.h"

namespace pc {
namespace {

using Log = std::vector<std::string>;

struct ParseCase {
  const char* name;
  std::string input;
  Log actions;
  bool utf8 = false;
};

Log Parse(const ParseCase& c, bool byteByByte) {
  AnsiParser parser;
  parser.SetUtf8(c.utf8);
  pc::testing::AnsiActionLog log;
  if (byteByByte) {
    for (char b : c.input) parser.Put(static_cast<std::uint8_t>(b), log);
  } else {
    parser.Write(c.input, log);
  }
  return log.entries;
}

class AnsiParse : public ::testing::TestWithParam<ParseCase> {};

// The same actions whether the stream comes in one write or a byte at a time.
TEST_P(AnsiParse, TurnsBytesIntoActions) {
  EXPECT_EQ(Parse(GetParam(), false), GetParam().actions);
  EXPECT_EQ(Parse(GetParam(), true), GetParam().actions);
}

const std::string kLongQuote = "\x1b[\"" + std::string(AnsiParser::kMaxQuoted, 'q') + "x";

INSTANTIATE_TEST_SUITE_P(
    Stream, AnsiParse,
    ::testing::Values(
        // Ground: text, the five controls, padding, shifts; other C0 codes are characters.
        ParseCase{"TextAndControls", "ab\r\ncd\a\b\t\xc4", {"text:ab", "ctl:13", "ctl:10", "text:cd", "ctl:7", "ctl:8", "ctl:9", "text:\xc4"}},
        ParseCase{"PaddingDroppedOtherC0Printed", std::string("a\0\x7f\x01\x1f" "b", 6), {"text:a\x01\x1f" "b"}},
        ParseCase{"ShiftOutAndIn", "\x0e" "a\x0f", {"shift:1", "text:a", "shift:0"}},
        // Control sequences: parameters, defaults, clamping, the limit on their number.
        ParseCase{"Parameters", "\x1b[1;22r\x1b[;5H\x1b[m\x1b[38:5:2m", {"csi:1;22r", "csi:0;5H", "csi:m", "csi:38;5;2m"}},
        ParseCase{"ValueClamped", "\x1b[123456789C", {"csi:9999C"}},
        ParseCase{"ParametersPastSixteenDropped", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18m",
                  {"csi:1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16m"}},
        ParseCase{"PrefixesAndIntermediates", "\x1b[?25l\x1b[>0c\x1b[=7h\x1b[1 q\x1b[!p\x1b[1$\"p",
                  {"csi:?25l", "csi:>0c", "csi:=7h", "csi:1 q", "csi:!p", "csi:1$\"p"}},
        ParseCase{"PrefixAfterTheStartIsMalformed", "\x1b[1?h\x1b[?<h\x1b[ ?h", {"csi:1h!", "csi:?h!", "csi: h!"}},
        // Key-reassignment strings: a parameter without value; after ESC [ ? still one, after < not.
        ParseCase{"QuotedStringSkipped", "\x1b[0;59;\"d;i[r\";13p\x1b[?\"x\"p", {"csi:0;59;0;13p", "csi:?0p"}},
        ParseCase{"QuoteAfterOtherPrefixIsAnIntermediate", "\x1b[<\"m", {"csi:<\"m"}},
        ParseCase{"QuotedStringAbandoned", "\x1b[\"ab\x18x\x1b[\"\x1a" "y", {"text:xy"}},
        ParseCase{"OverlongQuotedStringAbandoned", kLongQuote + "z", {"text:z"}},
        // Inside a sequence: the five controls act, ESC restarts, CAN and SUB abandon, other C0
        // codes and bytes of DEL and above are dropped.
        ParseCase{"ControlsInsideSequences", "\x1b[1\r2\x01\x7f\x80H\x1b\n7", {"ctl:13", "csi:12H", "ctl:10", "esc:7"}},
        ParseCase{"EscRestartsCanAbandons", "\x1b[3\x1b[2Hx\x1b[5\x18y\x1b\x1az", {"csi:2H", "text:xyz"}},
        // Escape sequences and character-set designation.
        ParseCase{"EscapeSequences", "\x1b" "7\x1b" "c\x1b#8\x1b%@", {"esc:7", "esc:c", "esc:#8", "esc:%@"}},
        ParseCase{"Designation", "\x1b(0\x1b)B\x1b((A", {"g0:0", "g1:B", "g0:A"}},
        ParseCase{"ByteAfterEscOutsideFinalsEndsIt", "\x1b\x7f" "a\x1b\xc4" "b\x1b( \x80" "0", {"text:ab", "g0:0"}},
        // Control strings.
        ParseCase{"ControlStringsSkipped", "\x1b]0;t\x07" "a\x1bPq\x1b\\b\x1b_x\x18" "c\x1b^\x1b" "7",
                  {"text:abc", "esc:7"}},
        // UTF-8: characters, broken and overlong sequences, bytes that lead nothing.
        ParseCase{"Utf8Characters", "\xc3\xbc\xe2\x94\x80\xf0\x9f\x98\x80", {"U+00FC", "U+2500", "U+1F600"}, true},
        ParseCase{"Utf8BrokenByAscii", "\xc3x\xe2\x94\x1b[m", {"text:\xc3x\xe2\x94", "csi:m"}, true},
        ParseCase{"Utf8InvalidShowsBytes", "\xe0\x80\x80\xed\xa0\x80\xa4\xf5\xc0", {"text:\xe0\x80\x80\xed\xa0\x80\xa4\xf5\xc0"}, true},
        ParseCase{"Cp437LeavesUtf8Bytes", "\xc3\xbc", {"text:\xc3\xbc"}}),
    [](const ::testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

TEST(AnsiParser, ResetDropsASequenceBegun) {
  AnsiParser parser;
  pc::testing::AnsiActionLog log;
  parser.SetUtf8(true);
  parser.Write("\x1b[3", log);
  parser.Reset();
  parser.Write("H\xc3", log);
  parser.Reset();
  parser.Write("\xbc", log);
  EXPECT_EQ(log.entries, (Log{"text:H\xbc"}));
}

}  // namespace
}  // namespace pc
