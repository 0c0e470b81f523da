/*
 * Exercises the copy alone, through Put and PutStream with a collecting sink, and then on a test
 * machine where console, standard output and direct screen writes meet.
 */
#include "platform/console/teletype_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace pc {
namespace {

// Gives the lines that reached the sink while write ran. Each view is copied into a string because
// its text is cleared after the call; a line still open is missing unless write calls Finish.
std::vector<std::string> Copied(const std::function<void(TeletypeCopy&)>& write) {
  std::vector<std::string> lines;
  TeletypeCopy copy;
  copy.SetSink([&](std::string_view line) { lines.emplace_back(line); });
  write(copy);
  return lines;
}

void PutAll(TeletypeCopy& copy, std::string_view text) {
  for (char c : text) copy.Put(c);
}

// In the backspace case 81h becomes a two-byte character: the first backspace removes both bytes,
// the second the b, so c follows a. The literal before "e" is split because a hex escape would
// otherwise take the e as a further digit.
TEST(TeletypeCopy, LinesAsTheScreenShowsThem) {
  struct Case {
    const char* what;
    std::string written;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF and LF end lines", "eins\r\nzwei\n", {"eins\n", "zwei\n"}},
      {"code page 437 as UTF-8, the bell dropped", "Gr\x81\xE1" "e\a\r\n", {"Grüße\n"}},
      {"backspace takes back a whole character", "ab\x81\b\bc\n", {"ac\n"}},
      {"control codes as their glyphs", "\x01\x1B[1m\n", {"☺←[1m\n"}},
      {"a line begun shows at the end", "Eingabe: ", {"Eingabe: \n"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Copied([&](TeletypeCopy& copy) {
                PutAll(copy, c.written);
                // Only the last case has a line open here; for the others Finish adds nothing.
                copy.Finish();
              }),
              c.lines)
        << c.what;
}

// The cursor move between "rot " and "weiter" starts no new line, since only a line feed does.
TEST(TeletypeCopy, StandardOutputLosesItsEscapeSequences) {
  EXPECT_EQ(Copied([](TeletypeCopy& copy) {
              copy.PutStream("\x1B[31mrot\x1B[0m \x1B[2;5H\x1B" "cweiter\r\n");
              copy.PutStream("\x1B(Bsatz\x1B]0;Titel\x07 ende\x1B[?25l\r\n");  // designation, title string
            }),
            (std::vector<std::string>{"rot weiter\n", "satz ende\n"}));
}

// On the machine: the console's writes and ECHO-like lines are copied, cells placed straight into
// video memory and cursor moves are not; without a sink nothing is.
TEST(TeletypeCopy, TheConsolesTeletypeOutputOnly) {
  auto m = MakeTestMachine();
  m->console.WriteLine("nicht kopiert");
  std::string copied;
  m->teletype.SetSink([&](std::string_view line) { copied += line; });
  m->console.WriteLine("Meldung");
  m->screen.Set(0, 0, 'X', 0x07);
  m->console.GotoXY(10, 10);
  m->standardOutput.SetTarget(StandardOutput::Target::Console);
  m->standardOutput.WriteLine("\x1B[1mfett");
  m->ansi.Write("Wiedergabe\r\n");
  EXPECT_EQ(copied, "Meldung\nfett\n");
}

}  // namespace
}  // namespace pc
