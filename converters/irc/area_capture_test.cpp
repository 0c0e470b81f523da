// The capture on small pieces, one for each way a client scrolls or repaints its conversation
// area: every line comes out once, in order, and no bar's text does.
#include "converters/irc/screen_replay.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The lines, one a row, for a failure message that shows them all.
std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& line : lines) s += line + "\n";
  return s;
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

  // Text rows that reach row 23, below the first area: the row joins it when its text moves up.
  std::string reaching23 = Csi("2J");
  for (int n = 23; n <= 40; ++n) reaching23 += Draw(1, n - 22, n) + Bars(false, n);
  EXPECT_EQ(Joined(Capture(reaching23)), Joined(Messages(1, 40)));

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

// A client with panels beside its text rows 1..22: a buffer list at the left (columns 1-10 and a
// frame in 11), a nick list at the right (a frame in 71, nicks from 72), or both. Each message
// repaints the area, or scrolls the region and redraws the panels where they were.
struct Panels {
  bool left = false;
  bool right = false;
  int nickChangeEvery = 0;  // the nick list changes with every n-th message (0: never)
};

// The panels' cells of a row, drawn over what is there.
std::string PanelCells(const Panels& p, int row, int n) {
  static const char* kBuffers[] = {"1.server", "2.#kanal"};
  static const char* kNicks[] = {"@anna", "bert", "carla"};
  std::string s;
  if (p.left) {
    std::string name = row <= 2 ? kBuffers[row - 1] : "";
    s += At(row) + name + std::string(10 - name.size(), ' ') + "\xb3";
  }
  if (p.right) {
    int generation = p.nickChangeEvery > 0 ? n / p.nickChangeEvery : 0;
    std::string nick = row <= 3 ? kNicks[row - 1] : row == 4 ? "gast" + std::to_string(generation) : "";
    s += At(row, 71) + "\xb3" + nick + Csi("K");
  }
  return s;
}

std::string PanelRow(const Panels& p, int row, int n, const std::string& text) {
  return At(row) + Csi("K") + At(row, p.left ? 12 : 1) + text + PanelCells(p, row, n);
}

// Messages 1..count, each repainting the area with the last 22 of them.
std::string RepaintedWithPanels(const Panels& p, int count) {
  std::string s = Csi("2J");
  for (int n = 1; n <= count; ++n) {
    int first = std::max(1, n - 21);
    for (int row = 1; row <= 22; ++row) {
      int m = first + row - 1;
      s += PanelRow(p, row, n, m <= n ? Msg(m) : "");
    }
    s += Bars(false, n);
  }
  return s;
}

// The same client scrolling its region, then drawing the new message and the panels again.
std::string ScrolledWithPanels(const Panels& p, int count) {
  std::string s = Csi("2J");
  for (int n = 1; n <= count; ++n) {
    if (n > 22) s += Csi("1;22r") + At(22) + "\n" + Csi("r");
    s += PanelRow(p, std::min(n, 22), n, Msg(n));
    for (int row = 1; row <= 22; ++row) s += PanelCells(p, row, n);
    s += Bars(false, n);
  }
  return s;
}

// Panels are left out of the comparison and of every line: each message comes out once, as its
// text alone, also when the nick list changes while the text moves.
TEST(AreaCapture, PanelsBesideTheTextAreLeftOut) {
  struct Case {
    const char* name;
    Panels panels;
  } cases[] = {
      {"buffer list at the left", {.left = true}},
      {"nick list at the right", {.right = true}},
      {"both", {.left = true, .right = true}},
      {"nick list changing every 7th message", {.right = true, .nickChangeEvery = 7}},
      {"both, nick list changing with every other message", {.left = true, .right = true, .nickChangeEvery = 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Capture(RepaintedWithPanels(c.panels, 60)), Messages(1, 60)) << "repainted, " << c.name;
    EXPECT_EQ(Capture(RepaintedWithPanels(c.panels, 60), 7), Messages(1, 60)) << "repainted in blocks, " << c.name;
  }
}

// A first timestamp digit and a `<` column match shifted and unshifted alike: they stay text.
TEST(AreaCapture, ColumnsThatMatchBothWaysStayText) {
  std::string s = Csi("2J");
  auto line = [](int m) { return "1" + std::to_string(m % 10) + ":00 <anna> Nachricht " + std::to_string(m); };
  for (int n = 1; n <= 40; ++n) {
    int first = std::max(1, n - 21);
    for (int row = 1; row <= 22; ++row) {
      int m = first + row - 1;
      s += At(row) + Csi("K") + (m <= n ? line(m) : "") + At(row, 71) + "\xb3" + (row == 1 ? "@anna" : "");
    }
    s += At(25) + "> ";
  }
  std::vector<std::string> expected;
  for (int m = 1; m <= 40; ++m) expected.push_back(line(m));
  EXPECT_EQ(Capture(s), expected);
}

// A client that scrolls its region under a nick list and redraws the list where it was: the rows
// the first scroll takes out are written before the list is known, whole; every later one as its
// text.
TEST(AreaCapture, PanelsRedrawnAfterAScrollAreFound) {
  std::vector<std::string> lines = Capture(ScrolledWithPanels({.right = true}, 40));
  ASSERT_EQ(lines.size(), 40u) << Joined(lines);
  EXPECT_TRUE(lines[0].starts_with(Msg(1) + " ")) << lines[0];
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), Messages(2, 40));
}

// Windows: text on screen when the client splits or switches its window is written then, and is
// not written again when it comes back; what another window showed without scrolling is no
// conversation and is not written.
TEST(AreaCapture, SplitAndSwitchedWindowsWriteEachLineOnce) {
  auto window = [](int first, int last, int top = 1) { return Csi("2J") + Draw(top, first, last) + Bars(false, last); };
  auto scroll = [](int n, int top = 1, int bottom = 22) {
    return Csi(std::to_string(top) + ";" + std::to_string(bottom) + "r") + At(bottom) + "\n" + Csi("r") + At(bottom) +
           Msg(n) + At(25);
  };
  std::string switched = window(1, 22);
  for (int n = 23; n <= 30; ++n) switched += scroll(n);
  // Another window, then back: the channel's last 22 lines come again.
  switched += Csi("2J") + At(1) + "*** Status: verbunden" + At(2) + "*** Status: 3 Nutzer" + At(25);
  switched += window(9, 30);
  for (int n = 31; n <= 40; ++n) switched += scroll(n);
  EXPECT_EQ(Joined(Capture(switched)), Joined(Messages(1, 40)));

  // A split: a new, empty window above a status bar on row 12, the text's last 10 lines below it,
  // scrolling there; then the window is closed and the whole area shows the text again.
  std::string split = window(1, 22);
  for (int n = 23; n <= 25; ++n) split += scroll(n);
  split += Csi("2J") + At(12) + Csi("7m") + "[2] neues Fenster" + Csi("0m") + Draw(13, 16, 25) + At(25);
  for (int n = 26; n <= 30; ++n) split += scroll(n, 13);
  split += window(9, 30);
  for (int n = 31; n <= 35; ++n) split += scroll(n);
  EXPECT_EQ(Joined(Capture(split)), Joined(Messages(1, 35)));

  // After switching back the client clears and repaints the same lines: nothing again.
  std::string repaint = window(1, 22) + scroll(23) + Csi("2J") + At(1) + "*** Status" + At(25) + window(2, 23);
  repaint += Csi("2J") + At(25) + Draw(1, 2, 23) + At(25) + scroll(24);
  EXPECT_EQ(Joined(Capture(repaint)), Joined(Messages(1, 24)));
}

// A status bar on row 23 that a final whole-screen scroll (the shell's line feed after the client
// ended) moves into the area is not written; text that scrolled with it is.
TEST(AreaCapture, ABarMovedIntoTheAreaAtTheEndStaysABar) {
  std::string piece = Csi("1;22r") + Draw(1, 1, 22);
  for (int n = 23; n <= 30; ++n)
    piece += At(22) + "\n" + Msg(n) + At(23) + Csi("7m") + "[12:0" + std::to_string(n % 10) + "] [#kanal]" + Csi("0m") + At(25) + "> ";
  piece += Csi("r") + At(25) + "\r\n" + "$ ";
  EXPECT_EQ(Capture(piece), Messages(1, 30));
  // Text that the client writes into that row afterwards is written.
  EXPECT_EQ(Capture(piece + At(22) + Csi("K") + "neu"), [] {
    auto m = Messages(1, 30);
    m.push_back("neu");
    return m;
  }());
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

// A piece the fuzzer found: regions set and reset with text runs between them, which the escape
// filter cuts where the blocks end. The capture looks at the cursor in the same places however
// the piece is cut.
TEST(AreaCapture, LinesDoNotDependOnHowThePieceIsCut) {
  const std::string piece(
      "\x30\x0a\x0a\xfd\x00\x1b\x5b\x32\x32\x3b\x31\x48\x00\x1b\x1b\x5b\x31\x3b\x32\x35\x72\x37\x62\xf7\x04\x00\x00\x30\x72\x32\x5b\x1b\x28\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\xb0\x30\x3b\x32\x72\x1b\x1b\x5b\x32\x3b\x32\x33\x72\x0a\x00\x31\x34\x34\x48\x3b\x5b\x31\x3b\x32\x35\x72\x37\x62\xf7\x04\x00\x00\x30\x72\x32\x5b\x1b\x28\x30\x3b\x32\x72\x1b\x1b\x5b\x32\x3b\x32\x33\x72\x0a\x00\x31\x34\x34\x48\x3b\x0a\x4a\xf5\x0a\x35\xf7\x5d",
      110);
  for (std::size_t block = 1; block <= 5; ++block)
    EXPECT_EQ(Joined(Capture(piece, block)), Joined(Capture(piece))) << "blocks of " << block;
}

}  // namespace
}  // namespace sivoirc
