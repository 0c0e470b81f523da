/*
 * Feeds the filter one character at a time and compares what reaches the sink with the expected
 * bytes. A table covers short inputs with and without the cut option; two further tests look at
 * the state between characters and at a sequence far beyond the pending text's limit. Each case or
 * test starts with a fresh FilterState, because text held back from one input would change the
 * next.
 */
#include "textfilter/received_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace textfilter {
namespace {

struct Recorder final : FilterSink {
  std::string shown;
  // Calls are joined without a mark, so the tests check order and content but not how the bytes
  // were divided between calls.
  void Show(std::string_view bytes) override { shown.append(bytes); }
};

void Feed(FilterState& st, Recorder& out, std::string_view bytes, const FilterOptions& options) {
  for (char c : bytes) FilterReceivedChar(st, c, options, out);
}

constexpr FilterOptions kPlain{};
constexpr FilterOptions kCut{.cutAtFirstBracket = true};

TEST(ReceivedFilter, Table) {
  struct Case {
    const char* name;
    FilterOptions options;
    std::string input;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"plain text passes", kPlain, "Hallo\r\n", "Hallo\r\n"},
      {"ESC G 0 vanishes", kPlain, "a\x1bG0b", "ab"},
      {"ESC T vanishes", kPlain, "a\x1bTb", "ab"},
      {"CSI passed whole", kPlain, "\x1b[31mX", "\x1b[31mX"},
      {"CSI with lower-case final", kPlain, "\x1b[2J", "\x1b[2J"},
      {"private modes passed whole", kPlain, "\x1b[?7l\x1b[?7h", "\x1b[?7l\x1b[?7h"},
      {"scrolling regions passed whole", kPlain, "\x1b[1;22r\x1b[2;23rx\x1b[r", "\x1b[1;22r\x1b[2;23rx\x1b[r"},
      {"ESC then x", kPlain, "\x1bx", "\x1bx"},
      {"ESC G then x", kPlain, "\x1bGx", "\x1bGx"},
      {"mismatch does not restart", kPlain, "\x1b\x1b[1m", "\x1b\x1b[1m"},
      {"a '[' inside is kept", kPlain, "\x1b[1[31m", "\x1b[1[31m"},
      {"cut: collected text up to '[' dropped", kCut, "\x1b[1[31m", "\x1b[31m"},
      {"cut: a region keeps its parameters", kCut, "\x1b[1;24r", "\x1b[1;24r"},
      {"cut: CSI passed whole", kCut, "\x1b[0mA", "\x1b[0mA"},
  };
  for (const Case& c : cases) {
    FilterState st;
    Recorder out;
    Feed(st, out, c.input, c.options);
    EXPECT_EQ(out.shown, c.shown) << c.name;
  }
}

TEST(ReceivedFilter, HeldBackEscapeWaitsForTheNextCharacter) {
  FilterState st;
  Recorder out;
  Feed(st, out, "a\x1b", kPlain);
  EXPECT_EQ(out.shown, "a");
  // The '[' completes the introducer, which empties the pending text; both bytes are put back in
  // front when the final letter arrives.
  Feed(st, out, "[", kPlain);
  EXPECT_TRUE(st.inEscapeSequence);
  Feed(st, out, "0", kPlain);
  EXPECT_EQ(out.shown, "a");
  Feed(st, out, "m", kPlain);
  EXPECT_EQ(out.shown, "a\x1b[0m");
  EXPECT_FALSE(st.inEscapeSequence);
  EXPECT_TRUE(st.escapePending.empty());
}

TEST(ReceivedFilter, OversizedSequenceIsSwallowedWhole) {
  FilterState st;
  Recorder out;
  // The digits fill the pending text to 255, so at 'm' there is no room for the two introducer
  // bytes and everything collected is dropped.
  std::string hostile = "\x1b[" + std::string(10000, '1') + "mok";
  Feed(st, out, hostile, kPlain);
  EXPECT_EQ(out.shown, "ok");
  EXPECT_FALSE(st.inEscapeSequence);
}

}  // namespace
}  // namespace textfilter
