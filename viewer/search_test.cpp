#include "viewer/search.h"

#include <gtest/gtest.h>

#include "platform/console/keyboard.h"
#include "viewer/control_loop.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

class Search : public testing::ViewerFixture {
protected:
  // The title row of the dialog (at column 5, the view not panned), wherever it stands.
  std::string DialogTitle() const {
    int y = 0;
    while (y < 26 && WindowText(y, 5, 1) != "\xDA") ++y;  // the dialog's top left corner
    return y < 26 ? WindowText(y + 2, 5 + 20, 27) : "";
  }
};
using testing::Extended;
using testing::Look;
using testing::Step;
using testing::Typed;

constexpr char kEsc = 27, kEnter = 13, kBackspace = 8;

// Lines "Zeile N"; the marked lines say "Treffer" too.
std::string TextWithHits(int lines, std::initializer_list<int> hits) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += "Zeile " + std::to_string(i);
    if (std::find(hits.begin(), hits.end(), i) != hits.end()) text += " Treffer";
    text += "\n";
  }
  return text;
}

void Append(std::vector<Step>& steps, const std::string& typed) {
  for (char c : typed) steps.emplace_back(Typed(c));
}

TEST(FindInLine, CaseRulesFoldOnlyAToZ) {
  const struct { std::string_view line, pattern; bool caseSensitive; int at; } cases[] = {
      {"xABC", "ABC", false, 2},           // "abc" typed, upper-cased for the search
      {"xABC", "abc", true, 0},
      {"xabc", "ABC", false, 2},
      {"aaab", "AAB", false, 2},           // a candidate that fails, then the match
      {"Gr\x81\xE1""e", "GR\x81\xE1", false, 1},
      {"\x84rger", "\x8E" "RGER", false, 0},  // a-umlaut is not the upper-case A-umlaut
      {"\x8Erger", "\x8E" "RGER", false, 1},
      {"`x", "@X", false, 0},               // bytes that differ by 0x20 but are no letters
      {"[x", "{X", false, 0},
      {"ab", "ABC", false, 0},
      {"abc", "", false, 0},
      {"tab\there", "\th", true, 4},
      {"\x01\x02", "\x01\x02", false, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FindInLine(c.line, c.pattern, c.caseSensitive), c.at) << c.line << " / " << c.pattern;
}

// The hit line near the middle of the window and the dialog clear of it.
TEST_F(Search, HitPlacement) {
  const struct { int hit; std::int32_t top; int row, dialogTop; } cases[] = {
      {5, 0, 5, 7}, {50, 39, 11, 13}, {95, 74, 21, 9}};
  for (const auto& c : cases) {
    Show(TextWithHits(100, {c.hit}));
    viewer.view.topLine = 0;
    viewer.search.text = "TREFFER";
    SearchPass pass;
    ASSERT_TRUE(SearchStep(viewer, pass)) << c.hit;
    EXPECT_EQ(viewer.view.topLine, c.top) << c.hit;
    EXPECT_EQ(pass.hitRow, c.row) << c.hit;
    EXPECT_EQ(pass.y, c.dialogTop) << c.hit;
    EXPECT_EQ(pass.hitColumn, static_cast<int>(std::to_string(c.hit).size()) + 8) << c.hit;
    EXPECT_EQ(WindowText(c.row, 0, 6), "Zeile ") << c.hit;
    const bool covered = c.row >= pass.y && c.row <= pass.y + 11;
    EXPECT_FALSE(covered) << c.hit;
  }
}

// From line 50: the hit in 90 is the first; past the end the count starts again, so the hit in
// 10 is the first again; each search goes once around from behind the last hit, so the hits come
// round again.
TEST_F(Search, TheDialogCountsHitsAndRestartsAtTheWrap) {
  Show(TextWithHits(100, {10, 90}));
  viewer.view.topLine = 50;
  std::vector<std::string> titles;
  std::vector<std::uint8_t> highlight;
  Look title = [&] { titles.push_back(DialogTitle()); };
  std::vector<Step> steps = {Extended(pc::scan::kF2)};
  Append(steps, "treffer");
  for (int i = 0; i < 4; ++i) {
    steps.emplace_back(Typed(kEnter));
    steps.emplace_back(title);
    if (i == 0) steps.emplace_back(Look([&] {
      int row = 90 - viewer.view.topLine;
      for (int col = 8; col <= 17; ++col) highlight.push_back(WindowAttr(row, col));
    }));
  }
  steps.emplace_back(Typed(kEsc));
  steps.emplace_back(Typed(kEsc));
  Type(std::move(steps));
  EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), -1);
  EXPECT_EQ(titles, (std::vector<std::string>{"   1. Auftreten in Zeile 91", "   1. Auftreten in Zeile 11",
                                              "   2. Auftreten in Zeile 91", "   1. Auftreten in Zeile 11"}));
  // "Treffer" stands in columns 9 to 15 of "Zeile 90 Treffer".
  EXPECT_EQ(highlight, (std::vector<std::uint8_t>{0x1E, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1A, 0x1E, 0x1E}));
  EXPECT_EQ(viewer.view.topLine, 0);  // the last hit's place stays
}

// After a hit in line 50 (lines 39 to 63 on screen) the text is edited or the direction switched:
// the next search starts from the first line on screen, so a line shown there is found.
TEST_F(Search, AnEditOrASwitchSearchesFromTheFirstLineOnScreen) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "Zeile " + std::string(i < 10 ? "00" : "0") + std::to_string(i) + "\n";
  const struct {
    bool startBackward;
    std::vector<Step> change;
    std::string title;
  } cases[] = {
      {false, {Typed(kBackspace), Typed(kBackspace), Typed('4'), Typed('5')}, "   1. Auftreten in Zeile 46"},
      {false, {Typed(kBackspace), Typed('5')}, "   1. Auftreten in Zeile 56"},
      // Backwards from line 39, past the start and round to the hit still on screen.
      {false, {Extended(pc::scan::kF2)}, "   1. Auftreten in Zeile 51"},
      {false, {Extended(pc::scan::kF2), Typed(kBackspace), Typed(kBackspace), Typed('4'), Typed('5')},
       "   1. Auftreten in Zeile 46"},
      {true, {Extended(pc::scan::kF2), Typed(kBackspace), Typed(kBackspace), Typed('4'), Typed('5')},
       "   1. Auftreten in Zeile 46"},
  };
  for (const auto& c : cases) {
    Show(text);
    viewer.view.topLine = 0;
    viewer.search = SearchSettings();
    std::string first, after;
    std::vector<Step> steps = {Extended(pc::scan::kF2)};
    if (c.startBackward) steps.emplace_back(Extended(pc::scan::kF2));
    Append(steps, "Zeile 050");
    steps.emplace_back(Typed(kEnter));
    steps.emplace_back(Look([&] { first = DialogTitle(); }));
    steps.insert(steps.end(), c.change.begin(), c.change.end());
    steps.emplace_back(Typed(kEnter));
    steps.emplace_back(Look([&] { after = DialogTitle(); }));
    steps.emplace_back(Typed(kEsc));
    steps.emplace_back(Typed(kEsc));
    Type(std::move(steps));
    EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), -1);
    EXPECT_EQ(first, "   1. Auftreten in Zeile 51") << c.title;
    EXPECT_EQ(after, c.title) << c.change.size();
  }
}

TEST_F(Search, TypingBackspaceAndTheFieldsLimit) {
  Show(TextWithHits(30, {}));
  std::string shown;
  std::vector<Step> steps = {Extended(pc::scan::kF2), Typed(kBackspace)};
  Append(steps, "abcdefghijklmnopqrstuvwxyz");  // the 26th is ignored
  steps.emplace_back(Look([&] { shown = WindowText(7 + 4, 5 + 32, 30); }));
  steps.emplace_back(Typed(kBackspace));
  steps.emplace_back(Look([&] { EXPECT_EQ(viewer.search.text, "abcdefghijklmnopqrstuvwx"); }));
  steps.emplace_back(Typed(kEsc));
  steps.emplace_back(Typed(kEsc));
  Type(std::move(steps));
  EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), -1);
  EXPECT_EQ(shown, ">abcdefghijklmnopqrstuvwxy   <");
}

TEST_F(Search, AnEmptySearchTextIsNeverFound) {
  Show(TextWithHits(100, {}));
  viewer.view.topLine = 30;
  SearchPass pass{.nextLine = 30, .x = 5};
  viewer.search.hitCount = 7;
  EXPECT_FALSE(SearchStep(viewer, pass));
  EXPECT_EQ(viewer.view.topLine, 30);
  EXPECT_EQ(viewer.search.hitCount, 0);  // the search went once around, past the end
  DrawSearchDialog(viewer, pass, 0);
  EXPECT_EQ(DialogTitle(), "Suchbegriff nicht gefunden ");
}

// Text, switches and a control character in the text: all kept for the next dialog and file.
TEST_F(Search, SettingsHoldForTheRun) {
  Show("eins\nzwei\x01\tdrei\n");
  std::vector<Step> steps = {Extended(pc::scan::kF2), Extended(pc::scan::kF1), Extended(pc::scan::kF2),
                             Typed('\x01'), Typed('\t'), Typed(kEsc), Extended(pc::scan::kF2),
                             Look([&] {
                               EXPECT_EQ(WindowText(7 + 6, 5 + 20, 5), "unter");
                               EXPECT_EQ(WindowText(7 + 7, 5 + 13, 9), "R\x81" "ckw\x84rts");
                               EXPECT_EQ(WindowText(7 + 4, 5 + 33, 2), "\x01\t");
                             }),
                             Typed(kEnter),
                             Look([&] { EXPECT_EQ(DialogTitle(), "   1. Auftreten in Zeile 2 "); }),
                             Typed(kEsc), Typed(kEsc)};
  Type(std::move(steps));
  EXPECT_EQ(Run([&] { RunControlLoop(viewer); }), -1);
  EXPECT_TRUE(viewer.search.caseSensitive);
  EXPECT_FALSE(viewer.search.forward);
}

// Across blocks of 16000 lines, both ways, and a broken chain in each of its three places.
TEST_F(Search, LongTextsAndBrokenChains) {
  Show(TextWithHits(40000, {20000}));
  viewer.search.text = "TREFFER";
  SearchPass forward{.nextLine = 100};
  ASSERT_TRUE(SearchStep(viewer, forward));
  EXPECT_EQ(forward.hitLine, 20000);
  viewer.search.forward = false;
  SearchPass backward{.nextLine = 100};
  ASSERT_TRUE(SearchStep(viewer, backward));  // through line 0 to the end, then down
  EXPECT_EQ(backward.hitLine, 20000);
  EXPECT_EQ(viewer.search.hitCount, 1);

  LineBlock* second = viewer.store.firstBlock->next;
  viewer.store.firstBlock->next = nullptr;
  const struct { bool forward; std::int32_t from; std::string message; } cases[] = {
      {true, 20000, "Falsche Textstelle 1\r\n"},
      {true, 15990, "Falsche Textstelle 2\r\n"},
      {false, 5, "Falsche Textstelle 5\r\n"},
  };
  for (const auto& c : cases) {
    viewer.search.forward = c.forward;
    SearchPass pass{.nextLine = c.from};
    std::size_t before = machine->standardOutput.captured().size();
    EXPECT_EQ(Run([&] { SearchStep(viewer, pass); }), 1) << c.message;
    EXPECT_EQ(machine->standardOutput.captured().substr(before), c.message);
  }
  viewer.store.firstBlock->next = second;
}

}  // namespace
}  // namespace sivo
