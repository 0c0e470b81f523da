/*
 * Drives the console of a fresh test machine and checks the result in video memory, through the
 * cursor position and through the trimmed row text. Keys are queued before ReadLine is called, so
 * its loop finds its whole input waiting. Console positions and Row count from 1, while
 * screen.Char and screen.Attr count from 0, column first, so row 25 there is 24.
 */
#include "platform/console/screen_console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/machine/machine.h"

namespace pc {
namespace {

std::string Row(Machine& m, int row) {
  char buffer[kScreenColumns];
  // The view points into the local buffer, so the text is copied before the function returns.
  return std::string(m.console.TrimmedRowText(row, buffer));
}

void Type(Machine& m, std::string_view keys) {
  for (char c : keys) m.keyboard.Push(static_cast<std::uint8_t>(c));
}

TEST(Console, ClearScreenUsesTheBackgroundAndHomes) {
  auto m = MakeTestMachine();
  m->console.Write("junk");
  m->console.SetTextColor(14);
  m->console.SetBackground(1);
  m->console.ClrScr();
  EXPECT_EQ(m->screen.Char(40, 12), ' ');
  // Background 1 in the high nibble and colour 14 in the low one give 0x1E.
  EXPECT_EQ(m->screen.Attr(79, 24), 0x1E);
  EXPECT_EQ(m->console.WhereX(), 1);
  EXPECT_EQ(m->console.WhereY(), 1);
}

TEST(Console, GotoIgnoresPositionsOffTheScreen) {
  auto m = MakeTestMachine();
  // Starting from the far corner shows that a refused call leaves both coordinates alone, even
  // when just one is out of range.
  m->console.GotoXY(80, 25);
  for (auto [col, row] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 26}, {-5, -5}}) {
    m->console.GotoXY(col, row);
    EXPECT_EQ(m->console.WhereX(), 80) << col << "," << row;
    EXPECT_EQ(m->console.WhereY(), 25) << col << "," << row;
  }
}

TEST(Console, WritesInColourAndEndsLinesWithCrLf) {
  auto m = MakeTestMachine();
  m->console.SetTextColor(12);
  m->console.WriteLine("Fehler");
  m->console.Write("ab");
  EXPECT_EQ(Row(*m, 1), "Fehler");
  EXPECT_EQ(m->screen.Attr(0, 0), 0x0C);
  EXPECT_EQ(Row(*m, 2), "ab");
  EXPECT_EQ(m->console.WhereX(), 3);
  EXPECT_EQ(m->console.WhereY(), 2);
}

TEST(Console, TheEightiethCharacterMovesToTheNextRow) {
  auto m = MakeTestMachine();
  m->console.Write(std::string(80, 'x'));
  EXPECT_EQ(m->console.WhereX(), 1);
  EXPECT_EQ(m->console.WhereY(), 2);
}

TEST(Console, WritingPastTheLastRowScrollsTheWholeScreen) {
  auto m = MakeTestMachine();
  m->console.WriteLine("first");
  m->console.GotoXY(1, 25);
  m->console.SetBackground(4);
  // The LF on row 25 scrolls "first" away and blanks the new row in 0x47, which column 80 still
  // shows after "new".
  m->console.Write("last\r\nnew");
  EXPECT_EQ(Row(*m, 1), "");
  EXPECT_EQ(Row(*m, 24), "last");
  EXPECT_EQ(Row(*m, 25), "new");
  EXPECT_EQ(m->screen.Attr(79, 24), 0x47);
  EXPECT_EQ(m->console.WhereY(), 25);
}

TEST(Console, BellSoundsShowsNothingAndDoesNotWait) {
  auto m = MakeTestMachine();
  m->console.Write("a\ab");
  EXPECT_EQ(Row(*m, 1), "ab");
  EXPECT_EQ(m->speaker.bells(), 1);
  EXPECT_EQ(m->Now(), 0);
}

TEST(Console, InsertAndDeleteLineAtTheCursorRow) {
  auto m = MakeTestMachine();
  // Row 25 gets no CR LF, which would scroll row 1 away.
  for (int r = 1; r <= 25; ++r) m->console.Write(std::to_string(r) + (r < 25 ? "\r\n" : ""));
  m->console.GotoXY(5, 3);
  m->console.InsertLine();
  EXPECT_EQ(Row(*m, 3), "");
  EXPECT_EQ(Row(*m, 4), "3");
  EXPECT_EQ(Row(*m, 25), "24");
  m->console.GotoXY(5, 1);
  m->console.DeleteLine();
  EXPECT_EQ(Row(*m, 1), "2");
  // This is the row inserted above, moved up from row 3 to 2 by the deletion.
  EXPECT_EQ(Row(*m, 2), "");
  EXPECT_EQ(Row(*m, 25), "");
  EXPECT_EQ(m->console.WhereX(), 5);
}

TEST(Console, ReadLineEditsWithBackspaceAndEchoes) {
  auto m = MakeTestMachine();
  m->console.Write("> ");
  Type(*m, "abx\b\bc");
  m->keyboard.PushExtended(scan::kLeft);  // ignored
  Type(*m, "\r");
  EXPECT_EQ(m->console.ReadLine(), "ac");
  EXPECT_EQ(Row(*m, 1), "> ac");
  EXPECT_EQ(m->console.WhereX(), 1);
  EXPECT_EQ(m->console.WhereY(), 2);
}

TEST(Console, ReadLineBackspaceCrossesARowBreak) {
  auto m = MakeTestMachine();
  m->console.GotoXY(79, 1);
  // x and y fill columns 79 and 80, and z lands on row 2. The first backspace blanks z, the second
  // steps back to column 80 and blanks y.
  Type(*m, "xyz\b\b\r");
  EXPECT_EQ(m->console.ReadLine(), "x");
  EXPECT_EQ(m->screen.Char(78, 0), 'x');
  EXPECT_EQ(m->screen.Char(79, 0), ' ');
  EXPECT_EQ(m->screen.Char(0, 1), ' ');
}

TEST(Console, ReadLineKeepsAtMost255Characters) {
  auto m = MakeTestMachine();
  // The last 45 keys are dropped, so the backspace removes the 255th character and leaves 254.
  Type(*m, std::string(300, 'a') + "\b\r");
  EXPECT_EQ(m->console.ReadLine().size(), 254u);
}

TEST(Console, ReadLineEndsTheProgramWhenNoKeyCanCome) {
  auto m = MakeTestMachine();
  // Without Enter the loop has no normal way out; the exit must arrive as an exception through
  // ReadLine.
  Type(*m, "ab");
  try {
    m->console.ReadLine();
    FAIL() << "ReadLine returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 2);
  }
}

}  // namespace
}  // namespace pc
