/*
 * Feeds byte strings to the ANSI console of a test machine and checks the cells, attributes,
 * cursor and bell count that result. Two tables drive most of it: one lists the text of rows with
 * the cursor that follows, the other the attribute a character gets after an input. The single
 * tests after them cover what a table row cannot express, such as two writes with a change of
 * colours or encoding between them. Each test makes its own machine, so no screen content or
 * half-read sequence passes from one to the next. Row text and the cursor are read 1-based, single
 * cells 0-based with the column first.
 */
#include "platform/console/ansi_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/testing/case_name.h"

namespace pc {
namespace {

// Takes a 1-based row. The text is copied into a string before the local buffer goes out of scope,
// so the result may outlive the call.
std::string Row(Machine& m, int row) {
  char buffer[kScreenColumns];
  return std::string(m.console.TrimmedRowText(row, buffer));
}

// One input written to a new screen, with what it must leave there. Names become part of the test
// name, so they must be unique and hold only letters, digits or underscores.
struct ScreenCase {
  const char* name;
  std::string input;
  std::vector<std::string> rows;  // rows 1.. as they read, trailing blanks removed
  int col, row;                   // cursor afterwards, 1-based
};

// The fixture holds nothing; the machine is made in the test body.
class AnsiScreen : public testing::TestWithParam<ScreenCase> {};

// Only the rows listed in the case are compared, counted from the top. A row that must be blank
// therefore needs an explicit empty string, and an empty list checks the cursor alone.
TEST_P(AnsiScreen, DrawsCellsAndCursor) {
  const ScreenCase& c = GetParam();
  auto m = MakeTestMachine();
  // The whole input goes in as one write, so plain text in it takes the parser's run path where it
  // can; byte-by-byte feeding is tested separately below.
  m->ansi.Write(c.input);
  for (std::size_t i = 0; i < c.rows.size(); ++i)
    EXPECT_EQ(Row(*m, static_cast<int>(i) + 1), c.rows[i]) << "row " << i + 1;
  EXPECT_EQ(m->console.WhereX(), c.col);
  EXPECT_EQ(m->console.WhereY(), c.row);
}

// Exactly one row wide: written from column 1, its last character is the one that triggers the
// wrap, and one more character lands on the next row.
const std::string k80(80, 'x');
// No line end follows the third row, so the cursor is left at column 6 of row 3. Cases that do not
// move it afterwards, such as ScrollUpWholeScreen, expect it there.
const std::string kThreeRows = "11111\r\n22222\r\n33333";

// Literals are split after an escape such as \x1b when the next character is a hex digit, because
// the compiler would otherwise read it into the escape. In RelativeMoves the cursor goes from row
// 5, column 5 up to row 3, right to column 8, down to row 4 and back to column 7, where the star
// is drawn, which leaves it at column 8. In ScrollUpAndDownMoveTheRegion, rows 2 and 3 are pushed
// out by the scroll up by two, so scrolling down by one brings in only another blank row and 44444
// below the region stays.
INSTANTIATE_TEST_SUITE_P(
    Sequences, AnsiScreen,
    testing::Values(
        ScreenCase{"PlainText", "abc", {"abc"}, 4, 1},
        ScreenCase{"CrLf", "ab\r\ncd", {"ab", "cd"}, 3, 2},
        ScreenCase{"LineFeedKeepsColumn", "ab\ncd", {"ab", "  cd"}, 5, 2},
        ScreenCase{"Backspace", "ab\bc", {"ac"}, 3, 1},
        ScreenCase{"Tab", "a\tb", {"a       b"}, 10, 1},
        ScreenCase{"CupPlaces", "\x1b[3;5HX", {"", "", "    X"}, 6, 3},
        ScreenCase{"HvpPlaces", "\x1b[2;2fY", {"", " Y"}, 3, 2},
        ScreenCase{"CupDefaultsHome", "abc\x1b[HZ", {"Zbc"}, 2, 1},
        ScreenCase{"CupClampedToScreen", "\x1b[99;0H", {}, 1, 25},
        ScreenCase{"RelativeMoves", "\x1b[5;5H\x1b[2A\x1b[3C\x1b[1B\x1b[D*", {"", "", "", "      *"}, 8, 4},
        ScreenCase{"MovesStopAtEdges", "ab\x1b[10DX\x1b[9A", {"Xb"}, 2, 1},
        ScreenCase{"ColumnAndRowAbsolute", "\x1b[5G\x1b[2dQ", {"", "    Q"}, 6, 2},
        ScreenCase{"ScpRcp", "\x1b[2;3H\x1b[s\x1b[10;10H\x1b[uQ", {"", "  Q"}, 4, 2},
        ScreenCase{"Esc7Esc8", "\x1b[2;3H\x1b" "7\x1b[10;10H\x1b" "8Q", {"", "  Q"}, 4, 2},
        ScreenCase{"EraseBelow", kThreeRows + "\x1b[2;3H\x1b[J", {"11111", "22", ""}, 3, 2},
        ScreenCase{"EraseAbove", kThreeRows + "\x1b[2;3H\x1b[1J", {"", "   22", "33333"}, 3, 2},
        ScreenCase{"EraseAllHomes", kThreeRows + "\x1b[2J", {"", "", ""}, 1, 1},
        ScreenCase{"EraseLineRight", kThreeRows + "\x1b[2;3H\x1b[K", {"11111", "22", "33333"}, 3, 2},
        ScreenCase{"EraseLineLeft", kThreeRows + "\x1b[2;3H\x1b[1K", {"11111", "   22", "33333"}, 3, 2},
        ScreenCase{"EraseLineAll", kThreeRows + "\x1b[2;3H\x1b[2K", {"11111", "", "33333"}, 3, 2},
        ScreenCase{"EraseModeOutOfRange", kThreeRows + "\x1b[2;3H\x1b[7J\x1b[7K", {"11111", "22222", "33333"}, 3, 2},
        ScreenCase{"InsertLines", kThreeRows + "\x1b[2;3H\x1b[2L", {"11111", "", "", "22222", "33333"}, 1, 2},
        ScreenCase{"DeleteLine", kThreeRows + "\x1b[1;3H\x1b[M", {"22222", "33333", ""}, 1, 1},
        ScreenCase{"InsertChars", "abcdef\x1b[1;2H\x1b[2@", {"a  bcdef"}, 2, 1},
        ScreenCase{"DeleteChars", "abcdef\x1b[1;2H\x1b[2P", {"adef"}, 2, 1},
        ScreenCase{"EraseChars", "abcdef\x1b[1;2H\x1b[2X", {"a  def"}, 2, 1},
        // The DOS wrap: the 80th character takes the cursor to the next row at once.
        ScreenCase{"FullRowWrapsAtOnce", k80, {k80, ""}, 1, 2},
        ScreenCase{"FullRowThenCrLfLeavesABlankRow", k80 + "\r\nB", {k80, "", "B"}, 2, 3},
        ScreenCase{"WrapOnLastRowScrolls", "top\x1b[25;1H" + k80, {""}, 1, 25},
        ScreenCase{"AutoWrapOffOverwritesLastColumn", "\x1b[?7l" + k80 + "yz", {std::string(79, 'x') + "z"}, 80, 1},
        ScreenCase{"AutoWrapOffFillsTheCornerWithoutScrolling",
                   "top\x1b[25;80H\x1b[?7lC\x1b[?7h", {"top"}, 80, 25},
        ScreenCase{"AutoWrapBackOn", "\x1b[?7l\x1b[?7h" + k80 + "y", {k80, "y"}, 2, 2},
        ScreenCase{"AutoWrapAmongOtherModes", "\x1b[?1;7;25l" + k80 + "y", {std::string(79, 'x') + "y"}, 80, 1},
        ScreenCase{"LineFeedOnLastRowScrolls", "top\x1b[25;1Hlast\n", {""}, 5, 25},
        ScreenCase{"ReverseIndexAtTopScrollsDown", "top\x1bMnew", {"   new", "top"}, 7, 1},
        ScreenCase{"IndexAndNextLine", "a\x1b" "Db\x1b" "Ec", {"a", " b", "c"}, 2, 3},
        ScreenCase{"PrivateModesSwallowed", "a\x1b[?25lb\x1b[=7hc\x1b[>0cd", {"abcd"}, 5, 1},
        ScreenCase{"ControlStringsSwallowed", "a\x1b]0;title\x07" "b\x1b]2;t\x1b\\c\x1bPq#0\x1b\\d", {"abcd"}, 5, 1},
        ScreenCase{"CharsetSelectSwallowed", "a\x1b(Bb\x1b)Bc\x1b#8d", {"abcd"}, 5, 1},
        ScreenCase{"KeyReassignmentSwallowed", "a\x1b[0;59;\"dir\";13pb\x1b[\"x\";\"y\"pc", {"abc"}, 4, 1},
        ScreenCase{"StatusReportAnsweredNowhere", "a\x1b[6nb\x1b[5nc", {"abc"}, 4, 1},
        // Scrolling regions: DECSTBM homes the cursor; only the region's rows move.
        ScreenCase{"RegionHomesTheCursor", "abc\x1b[2;3rX", {"Xbc"}, 2, 1},
        ScreenCase{"LineFeedAtRegionBottom", kThreeRows + "\x1b[1;2r\x1b[2;1H\nZ", {"22222", "Z", "33333"}, 2, 2},
        ScreenCase{"WrapAtRegionBottom", kThreeRows + "\x1b[1;2r\x1b[2;1H" + k80, {k80, "", "33333"}, 1, 2},
        ScreenCase{"LineFeedBelowRegionStopsOnLastRow", "a\x1b[1;2r\x1b[25;1H\nb", {"a"}, 2, 25},
        ScreenCase{"ReverseIndexAtRegionTop", kThreeRows + "\x1b[2;3r\x1b[2;1H\x1bMQ", {"11111", "Q", "22222", ""}, 2, 2},
        ScreenCase{"DeleteLineInRegion", kThreeRows + "\r\n44444\x1b[1;3r\x1b[1;1H\x1b[M",
                   {"22222", "33333", "", "44444"}, 1, 1},
        ScreenCase{"InsertLineInRegion", kThreeRows + "\r\n44444\x1b[1;3r\x1b[2;4H\x1b[L",
                   {"11111", "", "22222", "44444"}, 1, 2},
        ScreenCase{"InsertAndDeleteOutsideRegionDoNothing", kThreeRows + "\x1b[1;2r\x1b[3;1H\x1b[L\x1b[M",
                   {"11111", "22222", "33333"}, 1, 3},
        ScreenCase{"RegionResetGivesTheScreenBack", kThreeRows + "\x1b[1;2r\x1b[r\x1b[3;1H\x1b[M", {"11111", "22222", ""}, 1, 3},
        ScreenCase{"InvalidRegionIgnored", kThreeRows + "\x1b[3;2r\x1b[5;5r\x1b[2;1H\x1b[M", {"11111", "33333", ""}, 1, 2},
        ScreenCase{"ScrollUpAndDownMoveTheRegion", kThreeRows + "\r\n44444\x1b[2;3r\x1b[2S\x1b[T",
                   {"11111", "", "", "44444"}, 1, 1},
        ScreenCase{"ScrollUpWholeScreen", kThreeRows + "\x1b[2S", {"33333", "", ""}, 6, 3},
        ScreenCase{"ScrollDownWithManyParametersIsMouseTracking", kThreeRows + "\x1b[1;2;3;4;5T", {"11111"}, 6, 3},
        ScreenCase{"RepeatLastCharacter", "ab\x1b[3bc", {"abbbbc"}, 7, 1},
        ScreenCase{"RepeatWraps", "-\x1b[85b", {std::string(80, '-'), "------"}, 7, 2},
        ScreenCase{"LineDrawingThroughShiftOut", "\x1b)0a\x0elqk\x0f" "b", {"a\xda\xc4\xbf" "b"}, 6, 1},
        ScreenCase{"LineDrawingInG0", "\x1b(0xq\x1b(Bxq", {"\xb3\xc4xq"}, 5, 1},
        ScreenCase{"ShiftOutSelectsLineDrawingAtStart", "\x0emjtuvwn~\x0fm", {"\xc0\xd9\xc3\xb4\xc1\xc2\xc5\xfam"}, 10, 1},
        ScreenCase{"UnknownFinalSwallowed", "a\x1b[12;3zb\x1b[1 qc", {"abc"}, 4, 1},
        ScreenCase{"CancelAbandons", "\x1b[3\x18X\x1b[5\x1aY", {"XY"}, 3, 1},
        ScreenCase{"EscRestartsSequence", "\x1b[3\x1b[2;2HX", {"", " X"}, 3, 2},
        ScreenCase{"ControlInsideSequenceActs", "abc\x1b[\r1CX", {"aXc"}, 3, 1},
        ScreenCase{"HugeParametersClamped", "\x1b[99999999999999;3HX", {}, 4, 25},
        ScreenCase{"ManyParametersDropped", "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20;21mX", {"X"}, 2, 1},
        ScreenCase{"PaddingAndShiftsIgnored", std::string("a\0\x0e\x0f\x7f" "b", 6), {"ab"}, 3, 1},
        ScreenCase{"OtherControlsShowGlyphs", "\x01\x10", {"\x01\x10"}, 3, 1}),
    [](const testing::TestParamInfo<ScreenCase>& p) { return std::string(p.param.name); });

// The expected attribute is a PC text attribute: text colour in the low four bits, background in
// the next three, blink in the top one.
struct AttrCase {
  const char* input;
  std::uint8_t attr;
};

class AnsiRendition : public testing::TestWithParam<AttrCase> {};

// The input draws nothing itself and leaves the cursor at home, so the added # is the first
// character shown and its cell carries the attribute under test.
TEST_P(AnsiRendition, ColoursTheNextCharacter) {
  auto m = MakeTestMachine();
  m->ansi.Write(std::string(GetParam().input) + "#");
  EXPECT_EQ(m->screen.Char(0, 0), '#');
  EXPECT_EQ(m->screen.Attr(0, 0), GetParam().attr) << "after " << testing::PrintToString(GetParam().input);
}

// SGR counts red as 1 and blue as 4, the PC attribute the other way round, so 31 gives 0x04 and
// 44;33 gives 0x16. Reverse swaps the two colours but brightness stays with the text: bold blue on
// white, 0x79, becomes 0x1F. Conceal gives the text the background's colour, hence 0x11.
// Backgrounds have only eight colours, so 104 falls to plain blue. The last cases show that ESC 7
// and ESC 8 carry the rendition along, while ESC[s and ESC[u restore the cursor alone.
INSTANTIATE_TEST_SUITE_P(
    Sgr, AnsiRendition,
    testing::Values(AttrCase{"", 0x07}, AttrCase{"\x1b[1m", 0x0F}, AttrCase{"\x1b[31m", 0x04},
                    AttrCase{"\x1b[1;31m", 0x0C}, AttrCase{"\x1b[31;1m", 0x0C},
                    AttrCase{"\x1b[44;33m", 0x16}, AttrCase{"\x1b[1;44;33m", 0x1E},
                    AttrCase{"\x1b[1;31m\x1b[0m", 0x07}, AttrCase{"\x1b[1;31m\x1b[m", 0x07},
                    AttrCase{"\x1b[1;31m\x1b[22m", 0x04}, AttrCase{"\x1b[32;41m\x1b[39;49m", 0x07},
                    AttrCase{"\x1b[7m", 0x70}, AttrCase{"\x1b[1;34;47;7m", 0x1F},
                    AttrCase{"\x1b[5m", 0x87}, AttrCase{"\x1b[8;44m", 0x11},
                    AttrCase{"\x1b[92m", 0x0A}, AttrCase{"\x1b[104m", 0x17},
                    AttrCase{"\x1b[38;5;9m", 0x0C}, AttrCase{"\x1b[38;5;196m", 0x04}, AttrCase{"\x1b[38;5;4m", 0x01},
                    AttrCase{"\x1b[38;2;0;0;170m", 0x01}, AttrCase{"\x1b[48;5;12m", 0x17},
                    AttrCase{"\x1b[38:5:2m", 0x02},
                    AttrCase{"\x1b[1;31m\x1b" "7\x1b[0m\x1b" "8", 0x0C},
                    AttrCase{"\x1b[1;31m\x1b[s\x1b[0m\x1b[u", 0x07},
                    AttrCase{"\x1b[1;31m\x1b" "c", 0x07}),
    [](const testing::TestParamInfo<AttrCase>& p) { return TestCaseName(p.param.input); });

// Blank cells take the attribute in force when they are made, not a fixed one. Only the background
// was set, so the text half keeps its default 7 and the erased corner reads 0x17.
TEST(AnsiConsole, ErasingFillsWithTheCurrentBackground) {
  auto m = MakeTestMachine();
  m->ansi.Write("\x1b[44m\x1b[2J");
  EXPECT_EQ(m->screen.Attr(79, 24), 0x17);
  // The line feed on the last row scrolls the screen, and the row that comes in must have the new
  // green background, 0x27, rather than the blue of the earlier erase.
  m->ansi.Write("\x1b[25;1H\x1b[42m\n");
  EXPECT_EQ(m->screen.Attr(0, 24), 0x27);  // the row scrolled in
}

// BEL must take no cell, so the two letters end up side by side. It is counted as a bell, and the
// speaker's frequency still reads 0 afterwards.
TEST(AnsiConsole, BellSoundsAndShowsNothing) {
  auto m = MakeTestMachine();
  m->ansi.Write("a\ab");
  EXPECT_EQ(Row(*m, 1), "ab");
  EXPECT_EQ(m->speaker.bells(), 1);
  EXPECT_EQ(m->speaker.frequency(), 0);
}

// Every byte goes through Put by itself, so the parser has to keep its state and the parameters
// read so far between calls. Row 3, column 7 of the sequence is cell (6, 2) here.
TEST(AnsiConsole, ASequenceMaySpanWrites) {
  auto m = MakeTestMachine();
  for (char c : std::string("\x1b[3;7HZ")) m->ansi.Put(static_cast<std::uint8_t>(c));
  EXPECT_EQ(m->screen.Char(6, 2), 'Z');
}

// The screen console and the ANSI console share one cursor and wrap alike: each moves it to the
// next row at once after column 80.
TEST(AnsiConsole, WrapIsTheSameForTheScreenConsole) {
  auto m = MakeTestMachine();
  m->ansi.Write(k80);
  // The first 80 characters have already moved the shared cursor to row 2. The c takes column 1
  // there, 79 of the next 80 characters fill that row, and the last one lands on row 3, where the
  // d follows it.
  m->console.Write("c");
  m->console.Write(k80);
  m->ansi.Write("d");
  EXPECT_EQ(Row(*m, 1), k80);
  EXPECT_EQ(Row(*m, 2), "c" + std::string(79, 'x'));
  EXPECT_EQ(Row(*m, 3), "xd");
}

// Received text takes the screen console's colours until SGR sets its own; SGR 0, 39 and 49 go
// back to the console's colours as they are then.
TEST(AnsiConsole, TextTakesTheConsoleColoursUntilSgr) {
  auto m = MakeTestMachine();
  m->console.SetBackground(1);
  m->console.SetTextColor(14);
  // Bold adds nothing visible to d, as colour 14 is bright already, and 39 changes nothing at e,
  // as no text colour was set. Reverse at g turns 0x1E into 0x69: the low three bits of the
  // colours, 6 and 1, change places and the bright bit stays with the text.
  m->ansi.Write("a\x1b[31mb\x1b[0mc\x1b[1;42md\x1b[39me\x1b[49;22mf\x1b[7mg");
  // Changed between the writes to show that the console's colour is looked up when text is drawn:
  // h must come out as 0x1F, not in the earlier yellow.
  m->console.SetTextColor(15);
  m->ansi.Write("\x1b[mh\r\n\x1b[2K");
  const std::uint8_t expected[] = {0x1E, 0x14, 0x1E, 0x2E, 0x2E, 0x1E, 0x69, 0x1F};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m->screen.Attr(i, 0), expected[i]) << "cell " << i;
  EXPECT_EQ(m->screen.Attr(0, 1), 0x1F);  // erased in the console's colours too
}

// A UTF-8 stream: well-formed sequences become their CP437 glyph, even when split over writes;
// broken and overlong ones, and bytes that lead nothing, show as the CP437 bytes they are.
TEST(AnsiConsole, Utf8StreamShowsCp437Glyphs) {
  auto m = MakeTestMachine();
  m->ansi.SetUtf8(true);
  // The trailing C3 is only a lead byte; it must wait for the 9F that opens the next write, and
  // the two together show as one glyph, E1.
  m->ansi.Write("Gr\xc3\xbc\xc3");
  // After that come a box line, shown as C4, and the euro sign, which CP437 lacks. Then follow a
  // C3 broken off by x, an overlong three-byte form and a lone continuation byte, whose bytes
  // appear unchanged.
  m->ansi.Write("\x9f\xe2\x94\x80\xe2\x82\xac|\xc3x\xe0\x80\x80\xa4");
  EXPECT_EQ(Row(*m, 1), "Gr\x81\xe1\xc4?|\xc3x\xe0\x80\x80\xa4");
  m->ansi.SetUtf8(false);
  // With UTF-8 off again, the same two bytes that gave one glyph above are two characters.
  m->ansi.Write("\r\n\xc3\xbc");
  EXPECT_EQ(Row(*m, 2), "\xc3\xbc");
}

TEST(AnsiConsole, ScrollingOneMegabyteStaysInBounds) {
  auto m = MakeTestMachine();
  std::string chunk;
  for (int i = 0; i < 200; ++i) chunk += "\x1b[1;3" + std::to_string(i % 8) + "mline " + std::to_string(i) + "\x1b[K\r\n";
  std::size_t written = 0;
  while (written < (1u << 20)) {
    m->ansi.Write(chunk);
    written += chunk.size();
  }
  EXPECT_EQ(m->console.WhereY(), 25);
  EXPECT_EQ(Row(*m, 24), "line 199");
}

}  // namespace
}  // namespace pc
