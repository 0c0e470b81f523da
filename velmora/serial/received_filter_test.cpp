/*
 * Feeds received text one character at a time through the escape filter and compares what reaches
 * the sink with the expected bytes and region steps. The table tests start each case with an empty
 * filter state, so nothing held back in one case can leak into the next. The two later tests look
 * at the state between characters and at a sequence too long to be collected.
 */
#include "velmora/serial/received_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// The shown bytes are joined, so the tests check content and order but not how many Show calls
// delivered them.
struct Recorder final : FilterSink {
  std::string shown;
  std::vector<int> steps;
  void Show(std::string_view bytes) override { shown.append(bytes); }
  void RegionStep(int top) override { steps.push_back(top); }
};

struct Case {
  const char* name;
  std::string input;
  std::string shown;
  std::vector<int> steps;
};

// Calls Fields() anew for each character. It hands out references into st, so what one call holds
// back is still there for the next, even across separate Feed calls.
void Feed(EscapeFilterState& st, Recorder& out, std::string_view bytes, FilterUse use) {
  for (char c : bytes) FilterReceivedChar(st.Fields(), c, use, out);
}

TEST(ReceivedFilter, VelmoraTable) {
  const std::vector<Case> cases = {
      {"plain text passes", "Hallo\r\n", "Hallo\r\n", {}},
      {"ESC G 0 vanishes", "a\x1bG0b", "ab", {}},
      {"ESC T vanishes", "a\x1bTb", "ab", {}},
      {"CSI passed whole", "\x1b[31mX", "\x1b[31mX", {}},
      {"CSI with lower-case final", "\x1b[2J", "\x1b[2J", {}},
      {"region 1;22 is a step", "\x1b[1;22r", "", {1}},
      {"region top kept", "\x1b[5;22rx", "x", {5}},
      {"region 1;24 vanishes", "\x1b[1;24r", "", {}},
      {"r without ; passed", "\x1b[5r", "\x1b[5r", {}},
      {"ESC then x", "\x1bx", "\x1bx", {}},
      {"ESC G then x", "\x1bGx", "\x1bGx", {}},
      {"mismatch does not restart", "\x1b\x1b[1m", "\x1b\x1b[1m", {}},
      {"two regions", "\x1b[1;22r\x1b[2;22r", "", {1, 2}},
      {"malformed bottom vanishes", "\x1b[1;22;5r", "", {}},
  };
  for (const Case& c : cases) {
    EscapeFilterState st;
    Recorder out;
    Feed(st, out, c.input, FilterUse::Velmora);
    EXPECT_EQ(out.shown, c.shown) << c.name;
    EXPECT_EQ(out.steps, c.steps) << c.name;
  }
}

// The same kind of sequences under SivoIRC's two extra rules. Bottom 24 steps here but vanishes in
// the Velmora table, and in ESC [ 1 [ 31m the stray "1" is dropped, so that ESC [ 31m is shown.
TEST(ReceivedFilter, SivoIrcTable) {
  const std::vector<Case> cases = {
      {"bottom 24 counts as 22", "\x1b[1;24r", "", {1}},
      {"bottom 22 steps", "\x1b[1;22r", "", {1}},
      {"bottom 20 vanishes", "\x1b[1;20r", "", {}},
      {"collected text up to [ dropped", "\x1b[1[31m", "\x1b[31m", {}},
      {"CSI passed whole", "\x1b[0mA", "\x1b[0mA", {}},
  };
  for (const Case& c : cases) {
    EscapeFilterState st;
    Recorder out;
    Feed(st, out, c.input, FilterUse::SivoIrc);
    EXPECT_EQ(out.shown, c.shown) << c.name;
    EXPECT_EQ(out.steps, c.steps) << c.name;
  }
}

TEST(ReceivedFilter, HeldBackEscapeWaitsForTheNextCharacter) {
  EscapeFilterState st;
  Recorder out;
  Feed(st, out, "a\x1b", FilterUse::Velmora);
  EXPECT_EQ(out.shown, "a");
  Feed(st, out, "[", FilterUse::Velmora);
  EXPECT_TRUE(st.inEscapeSequence);
  Feed(st, out, "0", FilterUse::Velmora);
  EXPECT_EQ(out.shown, "a");
  Feed(st, out, "m", FilterUse::Velmora);
  EXPECT_EQ(out.shown, "a\x1b[0m");
  EXPECT_FALSE(st.inEscapeSequence);
  EXPECT_TRUE(st.escapePending.empty());
}

TEST(ReceivedFilter, OversizedSequenceIsSwallowedWhole) {
  EscapeFilterState st;
  Recorder out;
  // The m is the final letter that ends the swallowed sequence, so "ok" after it is plain text
  // again and must be shown.
  std::string hostile = "\x1b[" + std::string(10000, '1') + "mok";
  Feed(st, out, hostile, FilterUse::Velmora);
  EXPECT_EQ(out.shown, "ok");
  EXPECT_FALSE(st.inEscapeSequence);
}

}  // namespace
}  // namespace velmora
