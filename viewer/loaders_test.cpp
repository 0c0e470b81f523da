#include "viewer/loaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "viewer/sivo.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using testing::StringReader;

struct Loaded {
  std::vector<std::string> lines;  // the lines actually read
  std::int32_t lineCount;
};

// anyThread: whether the reader may be read on another thread (Blockread then reads ahead).
Loaded Load(ReadMode mode, const std::string& bytes, std::size_t readlnChunk = 65536,
            std::uint64_t budgetBytes = std::uint64_t{1} << 32, std::uint64_t expectedBytes = 0,
            bool anyThread = true, std::uint64_t readAheadFloor = kReadAheadFloor) {
  TextStore store;
  StringReader reader(bytes, anyThread);
  MemoryBudget budget(budgetBytes);
  LoadOptions options;
  options.readlnChunk = readlnChunk;
  options.expectedBytes = expectedBytes;
  options.readAheadFloor = readAheadFloor;
  std::int32_t real = LoadText(mode, store, reader, budget, options);
  Loaded out{{}, store.lineCount};
  for (LinePlace p = LineAt(store, 0); out.lines.size() < static_cast<std::size_t>(real); p = NextPlace(store, p))
    out.lines.emplace_back(p.Text());
  for (std::int32_t n = real; n < store.lineCount; ++n) EXPECT_EQ(LineAt(store, n).Text(), "") << n;
  ReleaseText(store);
  return out;
}

using Lines = std::vector<std::string>;
std::string X(std::size_t n) { return std::string(n, 'x'); }

struct Case {
  const char* what;
  std::string bytes;
  Lines readln, blockread;
};

TEST(Loaders, LineRulesOfBothModes) {
  const std::string eightSpaces(8, ' ');
  const std::vector<Case> cases = {
      {"empty", "", {}, {}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
      {"LF only", "a\nb\n", {"a", "b"}, {"a", "b"}},
      {"CR only, last line unended", "a\rb", {"a", "b"}, {"a", "b"}},
      {"mixed ends and empty lines", "a\r\n\nb\r\rc\n", {"a", "", "b", "", "c"}, {"a", "", "b", "", "c"}},
      {"tab", "a\tb", {"a" + eightSpaces + "b"}, {"a\tb"}},
      {"Ctrl-Z", "a\x1A" "b\r\nc", {"a"}, {"a\x1A" "b", "c"}},
      {"Ctrl-Z after a line end", "a\r\n\x1A", {"a"}, {"a", "\x1A"}},
      {"300 characters", X(300), {X(255)}, {X(160), X(140)}},
      {"160 characters", X(160) + "\r\n", {X(160)}, {X(160), ""}},
      {"320 characters", X(320) + "\n", {X(255)}, {X(160), X(160), ""}},
      {"tabs past 255", X(250) + "\t\tz", {X(250) + "     "}, {X(250).substr(0, 160), X(90) + "\t\tz"}},
      {"NUL and high bytes", std::string("a\0b\xFF\n", 5), {std::string("a\0b\xFF", 4)}, {std::string("a\0b\xFF", 4)}},
      {"UTF-8", "Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC\n", {"Gr\x94\xE1" "e ?"}, {"Gr\x94\xE1" "e ?"}},
      {"byte-order mark", "\xEF\xBB\xBF\xC3\xA4\n", {"\x84"}, {"\x84"}},
      {"Latin-1", "Gr\xF6\xDF" "e\n", {"Gr\x94\xE1" "e"}, {"Gr\x94\xE1" "e"}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{65536}, std::size_t{3}}) {
      Loaded r = Load(ReadMode::Readln, c.bytes, chunk);
      EXPECT_EQ(r.lines, c.readln) << c.what << " (Readln, reads of " << chunk << ")";
    }
    EXPECT_EQ(Load(ReadMode::Blockread, c.bytes).lines, c.blockread) << c.what << " (Blockread)";
  }
}

// With tab stops a tab goes to the next multiple of N columns; the cut at 255 comes after the
// expansion; Blockread keeps the byte whatever the setting.
TEST(Loaders, TabStopsOnRequest) {
  const struct {
    std::size_t tabStop;
    std::string bytes, readln;
  } cases[] = {
      {0, "1234567\t8", "1234567" + std::string(8, ' ') + "8"},
      {8, "1234567\t8", "1234567 8"},
      {8, "12345678\t9", "12345678" + std::string(8, ' ') + "9"},
      {8, "\tA\t\tB", std::string(8, ' ') + "A" + std::string(7 + 8, ' ') + "B"},
      {4, "ab\tc\td", "ab  c   d"},
      {1, "a\t\tb", "a  b"},
      {255, "a\tb", "a" + std::string(254, ' ')},
      {8, X(250) + "\tz", X(250) + "     "},
  };
  for (const auto& c : cases) {
    for (ReadMode mode : {ReadMode::Readln, ReadMode::Blockread}) {
      TextStore store;
      StringReader reader(c.bytes);
      MemoryBudget budget(std::uint64_t{1} << 32);
      LoadText(mode, store, reader, budget, LoadOptions{.tabStop = c.tabStop});
      EXPECT_EQ(LineAt(store, 0).Text(), mode == ReadMode::Readln ? c.readln : c.bytes.substr(0, 160))
          << c.tabStop << " " << c.bytes;
      ReleaseText(store);
    }
  }
}

TEST(Sivo, TabStopSetting) {
  const struct { std::string_view value; std::size_t tabStop; } cases[] = {
      {"8", 8}, {"4", 4}, {"1", 1}, {"255", 255}, {"007", 7}, {"", 0}, {"0", 0},
      {"256", 0}, {"-4", 0}, {"4 ", 0}, {"x", 0}, {"1000000000000000000000", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TabStopSetting(c.value), c.tabStop) << c.value;
}

TEST(Loaders, ShortTextsFillUpToAPage) {
  for (ReadMode mode : {ReadMode::Readln, ReadMode::Blockread}) {
    EXPECT_EQ(Load(mode, "").lineCount, 26);
    std::string lines24, lines25;
    for (int i = 0; i < 24; ++i) lines24 += "l\n";
    lines25 = lines24 + "l\n";
    EXPECT_EQ(Load(mode, lines24).lineCount, 26);
    EXPECT_EQ(Load(mode, lines25).lineCount, 25);
    std::string lines100;
    for (int i = 0; i < 100; ++i) lines100 += "line\n";
    EXPECT_EQ(Load(mode, lines100).lineCount, 100);
  }
}

TEST(Loaders, Line16000IsSlot0OfBlock1) {
  std::string text;
  for (int i = 0; i <= 16000; ++i) text += std::to_string(i) + "\r\n";
  for (ReadMode mode : {ReadMode::Readln, ReadMode::Blockread}) {
    TextStore store;
    StringReader reader(text);
    MemoryBudget budget(std::uint64_t{1} << 32);
    ASSERT_EQ(LoadText(mode, store, reader, budget), 16001);
    LinePlace place = LineAt(store, 16000);
    ASSERT_NE(place.block, nullptr);
    EXPECT_EQ(place.block->blockNumber, 1);
    EXPECT_EQ(place.slot, 0);
    EXPECT_EQ(place.Text(), "16000");
    EXPECT_EQ(store.firstBlock->lastSlot, 15999);
    EXPECT_EQ(place.block->lastSlot, 0);
    EXPECT_EQ(LineAt(store, 32000).block, nullptr);  // the chain ends before block 2
    ReleaseText(store);
  }
}

// Lines cut by the end of a 65000-byte piece come out whole: the line end, a CR LF pair and a
// two-byte UTF-8 character each placed at every position around the boundary.
TEST(Loaders, LinesAcrossPiecesComeOutWhole) {
  for (std::size_t shift = 0; shift < 10; ++shift) {
    for (const std::string ending : {"\r\n", "\n", "\r"}) {
      std::string text;
      Lines want;
      while (text.size() < 64900) {
        text += std::string(98, 'y') + ending;
        want.push_back(std::string(98, 'y'));
      }
      std::string cut = std::string(64996 + shift - text.size() - 4, 'z') + "\xC3\xB6" + "zz";
      text += cut + ending + "\xC3\xA4" + "end" + ending;
      want.push_back(std::string(cut.size() - 4, 'z') + "\x94" + "zz");
      want.push_back("\x84" "end");
      for (ReadMode mode : {ReadMode::Readln, ReadMode::Blockread})
        EXPECT_EQ(Load(mode, text).lines, want) << "shift " << shift << " mode " << int(mode);
    }
  }
  // A long line running over three pieces keeps every character in Blockread mode.
  std::string longLine;
  for (int i = 0; i < 200000; ++i) longLine += static_cast<char>('a' + i % 26);
  Loaded b = Load(ReadMode::Blockread, longLine + "\n");
  std::string joined;
  for (const std::string& l : b.lines) {
    EXPECT_LE(l.size(), 160u);
    joined += l;
  }
  EXPECT_EQ(joined, longLine);
  EXPECT_EQ(b.lines.size(), 1250u + 1u);  // 200000 / 160 pieces and the empty continuation
}

// A text whose size is known beforehand is stored in memory made ready ahead; it comes out the
// same, also when the file has grown or shrunk since its size was taken.
TEST(Loaders, KnownSizeLoadsTheSame) {
  std::string text;
  for (int i = 0; text.size() < (std::size_t{6} << 20); ++i) text += std::string(i % 300, 'a' + i % 26) + (i % 3 ? "\n" : "\r\n");
  for (ReadMode mode : {ReadMode::Readln, ReadMode::Blockread}) {
    Loaded plain = Load(mode, text);
    for (std::uint64_t expected : {std::uint64_t{text.size()}, std::uint64_t{1} << 20, std::uint64_t{40} << 20})
      EXPECT_TRUE(Load(mode, text, 65536, std::uint64_t{1} << 32, expected).lines == plain.lines)
          << "mode " << int(mode) << ", expected " << expected;
  }
}

// Blockread reads the pieces ahead of the cutting, on a thread of its own, where the reader
// allows it; the text must come out as when it is read piece by piece: lines of every length with
// the three line ends over many pieces, in CP437 and in UTF-8, also when the budget sinks below
// the floor of reading ahead in the middle of the text and later runs out.
TEST(Loaders, ReadingAheadLoadsWhatReadingPieceByPieceLoads) {
  std::mt19937 random(7);
  const char* const ends[] = {"\n", "\r\n", "\r"};
  for (const std::string umlaut : {"\x84", "\xC3\xA4"}) {
    std::string text;
    while (text.size() < (std::size_t{3} << 20)) {
      std::size_t length = random() % 20 == 0 ? 160 + random() % 300 : random() % 100;
      for (std::size_t i = 0; i < length; ++i)
        text += random() % 50 == 0 ? umlaut : std::string(1, static_cast<char>('a' + random() % 26));
      text += ends[random() % 3];
    }
    constexpr std::uint64_t kMb = std::uint64_t{1} << 20;
    const std::uint64_t budgets[][2] = {
        {std::uint64_t{1} << 32, kReadAheadFloor}, {3 * kMb, 2 * kMb}, {3 * kMb, kMb}};
    for (const auto& [budget, floor] : budgets) {
      Loaded ahead = Load(ReadMode::Blockread, text, 0, budget, 0, true, floor);
      Loaded byPieces = Load(ReadMode::Blockread, text, 0, budget, 0, false, floor);
      EXPECT_EQ(ahead.lineCount, byPieces.lineCount) << "budget " << budget << ", floor " << floor;
      EXPECT_TRUE(ahead.lines == byPieces.lines) << "budget " << budget << ", floor " << floor;
    }
  }
}

// Memory running short ends the load with the lines read so far, in either mode.
TEST(Loaders, SmallBudgetStopsWithWhatWasRead) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  const std::uint64_t block = sizeof(LineBlock);
  Loaded r = Load(ReadMode::Readln, text, 65536, block + 20000);
  ASSERT_GT(r.lines.size(), 100u);
  ASSERT_LT(r.lines.size(), 20000u);
  for (std::size_t i = 0; i < r.lines.size(); ++i) ASSERT_EQ(r.lines[i], "line " + std::to_string(i));
  Loaded b = Load(ReadMode::Blockread, text, 0, block + 2 * sizeof(RawBuffer) + kPieceReserve);
  ASSERT_GT(b.lines.size(), 100u);
  ASSERT_LT(b.lines.size(), 20000u);
  for (std::size_t i = 0; i < b.lines.size(); ++i) ASSERT_EQ(b.lines[i], "line " + std::to_string(i));
  // Without room for a single piece nothing is read, and the text is an empty page.
  EXPECT_EQ(Load(ReadMode::Blockread, text, 0, block + sizeof(RawBuffer)).lineCount, 26);
}

}  // namespace
}  // namespace sivo
