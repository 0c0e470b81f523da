#include "viewer/line_scan.h"

#include <gtest/gtest.h>

#include <random>

#include "viewer/loaders.h"
#include "viewer/search.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

std::string UpCased(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Against the plain line-by-line search, on texts as both loaders store them: the vector filter
// with its folding (bytes that differ by 0x20 but are no letters, umlauts), matches at the ends
// of lines and pieces, and bytes between lines (length slots, CR) that must not join two lines.
TEST(ScanLines, FindsWhatTheLineByLineSearchFinds) {
  const std::string alphabet = std::string("aAbB{[`@\x84\x8E") + "\t ";
  const char* ends[] = {"\n", "\r\n", "\r"};
  std::mt19937 random(5);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    int lines = 1 + static_cast<int>(pick(200));
    for (int l = 0; l < lines; ++l) {
      std::size_t length = pick(70);
      for (std::size_t i = 0; i < length; ++i) text += alphabet[pick(alphabet.size())];
      text += ends[pick(3)];
    }
    std::string pattern;
    for (std::size_t i = 0, n = 1 + pick(4); i < n; ++i) pattern += alphabet[pick(alphabet.size())];
    if (round % 7 == 0) pattern = "a\x01" "b";  // a length slot of 1 between "a" and "b" lines
    const bool caseSensitive = round % 2 == 0;
    const std::string searched = caseSensitive ? pattern : UpCased(pattern);
    for (ReadMode mode : {ReadMode::Blockread, ReadMode::Readln}) {
      TextStore store;
      testing::StringReader reader(text);
      MemoryBudget budget(std::uint64_t{1} << 32);
      LoadText(mode, store, reader, budget, LoadOptions{.convertToCp437 = false});
      const std::uint8_t* const* slots = store.firstBlock->lines;
      const int count = store.lineCount;
      RunHit first, last;
      for (int l = 0; l < count; ++l) {
        int column = FindInLine(SlotText(slots[l]), searched, caseSensitive);
        if (column == 0) continue;
        if (first.index < 0) first = {l, column};
        last = {l, column};
      }
      RunHit gotFirst = ScanLines(slots, count, searched, caseSensitive, false);
      RunHit gotLast = ScanLines(slots, count, searched, caseSensitive, true);
      EXPECT_EQ(gotFirst.index, first.index) << round;
      EXPECT_EQ(gotFirst.column, first.column) << round;
      EXPECT_EQ(gotLast.index, last.index) << round;
      EXPECT_EQ(gotLast.column, last.column) << round;
      ReleaseText(store);
    }
  }
}

}  // namespace
}  // namespace sivo
