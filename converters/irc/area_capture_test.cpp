// The capture on small pieces, one for each way a client scrolls or repaints its conversation
// area: every line comes out once, in order, and no bar's text does.
#include "converters/irc/screen_replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace sivoirc {
namespace {

const std::string kEsc = "\x1b";
std::string At(int row, int col = 1) { return kEsc + "[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }
std::string Csi(const std::string& s) { return kEsc + "[" + s; }
std::string Msg(int n) { return "<anna> Nachricht " + std::to_string(n); }

// Messages first..last drawn on rows from `row` down, each row erased first.
std::string Draw(int row, int first, int last) {
  std::string s;
  for (int n = first; n <= last; ++n) s += At(row++) + Csi("K") + Msg(n);
  return s;
}

// The bars of a client: topic on row 1 (when `topic`), status on row 24, input on row 25.
std::string Bars(bool topic, int n) {
  std::string s = topic ? At(1) + Csi("7m") + "Thema: Modems" + Csi("K") + Csi("0m") : "";
  return s + At(24) + Csi("7m") + "[12:00] [#kanal] [" + std::to_string(n) + "]" + Csi("K") + Csi("0m") + At(25) + "> ";
}

std::vector<std::string> Messages(int first, int last) {
  std::vector<std::string> lines;
  for (int n = first; n <= last; ++n) lines.push_back(Msg(n));
  return lines;
}

std::vector<std::string> Capture(const std::string& piece, std::size_t block = 0) {
  auto machine = pc::MakeTestMachine();
  std::vector<std::string> lines;
  ScreenReplay replay(*machine, [&lines](std::string_view line) { lines.emplace_back(line); });
  if (block == 0) block = piece.size() + 1;
  for (std::size_t i = 0; i < piece.size(); i += block) replay.Feed(std::string_view(piece).substr(i, block));
  replay.FinalFlush();
  return lines;
}

// A client with text rows `top`..`bottom` that adds message n by `scroll` (which leaves the cursor
// where the new message goes), for messages 1..count.
template <typename Scroll>
std::string Session(bool topic, int top, int bottom, int count, Scroll scroll) {
  std::string s = Csi("2J") + Bars(topic, 0);
  int height = bottom - top + 1;
  for (int n = 1; n <= count; ++n) {
    if (n <= height) {
      s += At(top + n - 1) + Msg(n);
    } else {
      s += scroll(n) + Msg(n);
    }
    s += Bars(topic, n);
  }
  return s;
}

TEST(AreaCapture, EveryWayOfScrollingWritesEachLineOnce) {
  struct Case {
    const char* name;
    std::string piece;
  };
  const int count = 40;
  const Case cases[] = {
      {"line feed at the bottom of region 1-22",
       Csi("1;22r") + Session(false, 1, 22, count, [](int) { return At(22) + "\n"; })},
      {"region set and reset around each scroll",
       Session(false, 1, 22, count, [](int) { return Csi("1;22r") + At(22) + "\n" + Csi("r") + At(22); })},
      {"region 1-22 given back as 1;25",
       Session(false, 1, 22, count, [](int) { return Csi("1;22r") + At(22) + "\n" + Csi("1;25r") + At(22); })},
      {"wrap at the bottom of the region",
       Session(false, 1, 22, count, [](int) { return Csi("1;22r") + At(22, 80) + " " + Csi("r") + At(22); })},
      {"delete line 1 in the region",
       Session(false, 1, 22, count, [](int) { return Csi("1;22r") + At(1) + Csi("M") + Csi("r") + At(22); })},
      {"delete line 1 and insert line below, no region",
       Session(false, 1, 22, count, [](int) { return At(1) + Csi("M") + At(22) + Csi("L"); })},
      {"topic bar above: delete line 2 and insert line 23, no region",
       Session(true, 2, 23, count, [](int) { return At(2) + Csi("M") + At(23) + Csi("L"); })},
      {"topic bar above: region 2-23 and line feed",
       Session(true, 2, 23, count, [](int) { return Csi("2;23r") + At(23) + "\n" + Csi("r") + At(23); })},
      {"topic bar above: region 2-23 and scroll up",
       Session(true, 2, 23, count, [](int) { return Csi("2;23r") + Csi("S") + Csi("r") + At(23); })},
      {"topic bar above: region 2-23 and delete line",
       Session(true, 2, 23, count, [](int) { return Csi("2;23r") + At(2) + Csi("M") + Csi("r") + At(23); })},
      {"whole screen scrolls, bars redrawn",
       Session(false, 1, 22, count, [](int) { return At(25) + "\n" + At(22) + Csi("K") + At(22); })},
  };
  const std::vector<std::string> expected = Messages(1, count);
  for (const Case& c : cases) {
    EXPECT_EQ(Capture(c.piece), expected) << c.name;
    EXPECT_EQ(Capture(c.piece, 3), expected) << c.name << ", in blocks of 3";
  }
}

// Several lines leave at once: two scrolled out together, or three deleted at once.
TEST(AreaCapture, SeveralLinesAtOnce) {
  std::string twoByScrollUp = Csi("1;22r") + Draw(1, 1, 22) + Csi("2S") + Draw(21, 23, 24);
  EXPECT_EQ(Capture(twoByScrollUp), Messages(1, 24));
  std::string threeByDelete = Csi("1;22r") + Draw(1, 1, 22) + At(1) + Csi("3M") + Draw(20, 23, 25) + At(25);
  EXPECT_EQ(Capture(threeByDelete), Messages(1, 25));
}

// A client that repaints its area: each repaint shifted by k rows pushes k lines out, a repaint
// that changes nothing writes nothing, a bar row inside the area stands still and is not written.
TEST(AreaCapture, RepaintsAreMatchedByTheirShift) {
  std::string piece = Csi("2J") + Draw(1, 1, 22) + At(25);
  int first = 1;
  for (int k : {1, 3, 0, 2, 21, 1}) {
    first += k;
    piece += Draw(1, first, first + 21) + At(25) + "> ";
  }
  EXPECT_EQ(Capture(piece), Messages(1, first + 21));

  std::string withTopic = Csi("2J") + At(1) + "Thema" + Draw(2, 1, 21) + At(25);
  withTopic += At(1) + "Thema" + Draw(2, 3, 23) + At(25);
  EXPECT_EQ(Capture(withTopic), Messages(1, 23));

  // Empty rows below the text that stay empty are no bar: text drawn there later is written.
  std::string notFull = Csi("2J") + Draw(1, 1, 3) + At(25) + Draw(1, 2, 4) + At(25) + Draw(5, 5, 6) + At(25);
  EXPECT_EQ(Capture(notFull), Messages(1, 6));
}

// A region the stream sets is the area; rows outside it are never written, and an area that
// changes only below its text (new lines in empty rows) writes nothing until the end.
TEST(AreaCapture, TheAreaIsTheRegionLastSet) {
  std::string piece = Csi("2;10r") + At(1) + "oben" + Draw(2, 1, 9) + At(11) + "unten" + At(10) + "\n" + Msg(10);
  EXPECT_EQ(Capture(piece), Messages(1, 10));
  EXPECT_EQ(Capture("a\r\nb\r\n" + At(23) + "status"), (std::vector<std::string>{"a", "b"}));
}

// The first byte above 127 chooses the character set, however the piece is cut.
TEST(AreaCapture, FirstNonAsciiCharacterChoosesUtf8OrCp437) {
  struct Case {
    std::string piece;
    std::string line;
  } cases[] = {
      {"Stra\xc3\x9f" "e \xc3\xa4", "Stra\xe1" "e \x84"},      // UTF-8
      {"Stra\xe1" "e \xc3\xa4", "Stra\xe1" "e \xc3\xa4"},      // CP437 from the first on
      {"ab\xc3", "ab\xc3"},                                   // ends before it could tell
  };
  for (const Case& c : cases)
    for (std::size_t block : {0, 1, 3})
      EXPECT_EQ(Capture(c.piece, block), std::vector<std::string>{c.line}) << c.piece << " in blocks of " << block;
}

}  // namespace
}  // namespace sivoirc
