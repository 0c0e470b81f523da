#include "viewer/sivo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/console/keyboard.h"
#include "viewer/file_text.h"
#include "viewer/shown_text.h"
#include "viewer/testing/viewer_fixture.h"

namespace sivo {
namespace {

using Program = testing::ViewerFixture;
using testing::Extended;
using testing::Look;
using testing::Step;
using testing::Typed;

constexpr char kEsc = 27;

TEST_F(Program, WithoutPatternsTheUsageLines) {
  EXPECT_EQ(Run([&] { RunViewer(viewer, {}); }), 1);
  EXPECT_EQ(machine->standardOutput.captured(), "SIVO 1.0 - Textdateien weich scrollen\r\nSIVO Name\r\n");
}

// Every file of each pattern in turn, Esc moving on; the screen is back in text mode at the end.
TEST_F(Program, FilesOfSeveralPatternsOneAfterTheOther) {
  Put("b.txt", "zwei\n");
  Put("a.txt", "eins\n");
  Put("c.log", "drei\r\n");
  std::vector<std::string> seen;
  auto look = [&] { seen.push_back(StatusText().substr(18, 5) + "|" + WindowText(0, 0, 4)); };
  Type({Look(look), Typed(kEsc), Look(look), Typed(kEsc), Look(look), Typed(kEsc)});
  EXPECT_EQ(Run([&] { RunViewer(viewer, {"*.TXT", "c.*"}); }), -1);
  EXPECT_EQ(seen, (std::vector<std::string>{"a.txt|eins", "b.txt|zwei", "c.log|drei"}));
  EXPECT_EQ(machine->bda.Read16(pc::bda::kColumns), 80);
  EXPECT_EQ(machine->vga.crtc(0x18), 0xFF);
  EXPECT_EQ(machine->vga.crtc(0x13), 0x28);
  EXPECT_EQ(viewer.store.firstBlock, nullptr);  // released
}

// A UTF-8 file name shows in CP437 in the status line and the F1 window; a name that is not
// UTF-8 shows byte by byte.
TEST_F(Program, FileNamesShowInCp437) {
  Put("gr\xC3\xBC\xC3\x9F" "e.txt", "eins\n");
  Put("k\xF6ln.txt", "zwei\n");
  std::vector<std::string> seen;
  auto look = [&] { seen.push_back(StatusText().substr(18, 9)); };
  Type({Look(look), Extended(pc::scan::kF1), Look([&] { seen.push_back(WindowText(5, 19, 9)); }), Typed(kEsc),
        Look(look), Typed(kEsc)});
  EXPECT_EQ(Run([&] { RunViewer(viewer, {"g*.txt", "k*.txt"}); }), -1);
  EXPECT_EQ(seen, (std::vector<std::string>{"gr\x81\xE1" "e.txt", "gr\x81\xE1" "e.txt", "k\xF6ln.txt "}));
}

TEST_F(Program, APatternWithoutFilesEndsTheProgramEvenAfterOthers) {
  Put("a.txt", "eins\n");
  std::filesystem::create_directory("ordner");
  for (const std::vector<std::string>& patterns : {std::vector<std::string>{"a.txt", "fehlt*.txt"},
                                                   std::vector<std::string>{"ordner"}}) {
    std::size_t before = machine->standardOutput.captured().size();
    EXPECT_EQ(Run([&] { RunViewer(viewer, patterns); }), 1);
    EXPECT_EQ(machine->standardOutput.captured().substr(before), "Text nicht gefunden\r\n");
    EXPECT_EQ(machine->bda.Read16(pc::bda::kColumns), 80);
    // On the console the message stays on the screen after the exit chain.
    machine->standardOutput.SetTarget(pc::StandardOutput::Target::Console);
    EXPECT_EQ(Run([&] { RunViewer(viewer, patterns); }), 1);
    char row[80];
    EXPECT_EQ(machine->console.TrimmedRowText(1, row), "Text nicht gefunden");
    machine->standardOutput.SetTarget(pc::StandardOutput::Target::Capture);
  }
}

// L switches the reading mode for the next file; the text shown is released by the mode it was
// loaded with (the sanitizer build sees any slip).
TEST_F(Program, TheReadingModeTakesEffectWithTheNextFile) {
  Put("a.txt", "a\tb\n");
  Put("b.txt", "a\tb\n");
  std::vector<std::string> rows;
  auto look = [&] { rows.push_back(WindowText(0, 0, 3)); };
  Type({Look(look), Typed('l'), Look(look), Typed(kEsc), Look(look), Typed(kEsc)});
  EXPECT_EQ(Run([&] { RunViewer(viewer, {"*.txt"}); }), -1);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], "a\tb");
  EXPECT_EQ(rows[2], "a  ");  // Readln: the tab became eight spaces
  EXPECT_EQ(options.readMode, ReadMode::Readln);
}

TEST_F(Program, EscInAWindowLeavesTheFile) {
  Put("a.txt", testing::NumberedLines(40));
  Type({Extended(pc::scan::kF1), Typed(kEsc)});
  EXPECT_EQ(Run([&] { RunViewer(viewer, {"a.txt"}); }), -1);
  EXPECT_TRUE(machine->keyboard.Empty());
}

TEST_F(Program, HeadlessTheProgramEndsByItself) {
  Put("a.txt", "eins\n");
  Put("b.txt", "zwei\n");
  EXPECT_EQ(Run([&] { RunViewer(viewer, {"*.txt"}); }), -1);
}

TEST_F(Program, StandardInputAsAText) {
  testing::StringReader input("von der Pipe\n\xC3\xA4" "\n");
  viewer.standardInput = &input;
  machine->clock().Block({}, pc::NsFromMs(90000));
  std::string status, first, second;
  Type({Look([&] {
          status = StatusText();
          first = WindowText(0, 0, 12);
          second = WindowText(1, 0, 1);
        }),
        Typed(kEsc)});
  EXPECT_EQ(Run([&] { RunViewer(viewer, {"-"}); }), -1);
  EXPECT_EQ(status.substr(12, 30), "Name: -            Gr\x94\xE1" "e:     ");
  EXPECT_EQ(status.substr(38, 7), "     16");
  EXPECT_EQ(first, "von der Pipe");
  EXPECT_EQ(second, "\x84");
  EXPECT_EQ(viewer.file.time.minute, 1);  // read a minute and a half after the start
}

// A file that cannot be read shows as one line that names the reason, the viewer goes on to the
// next, and at the end the line goes to standard error and the exit code is 1.
TEST_F(Program, AnUnreadableFileIsNamedAndMakesTheExitCodeOne) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Put("a.txt", "geheim\n");
  Put("b.txt", "offen\n");
  ASSERT_EQ(chmod("a.txt", 0), 0);
  std::vector<std::string> seen, reported;
  viewer.reportAfterEnd = [&](std::string_view line) { reported.emplace_back(line); };
  auto look = [&] { seen.push_back(WindowText(0, 0, 50)); };
  Type({Look(look), Typed(kEsc), Look(look), Typed(kEsc)});
  EXPECT_EQ(Run([&] { RunViewer(viewer, {"*.txt"}); }), 1);
  const std::string line = "a.txt kann nicht gelesen werden: keine Berechtigung";
  EXPECT_EQ(seen.at(0).substr(0, line.size()), line);
  EXPECT_EQ(seen.at(1).substr(0, 5), "offen");
  EXPECT_EQ(reported, std::vector<std::string>{line});
}

// A text cut short at the memory budget is marked in the status line and said in F1 and after
// the end; it is no failure. /dev/null is an empty text that comes in.
TEST_F(Program, ATextCutShortForMemoryIsMarked) {
  std::string big;
  for (int i = 0; big.size() < (std::size_t{4} << 20); ++i) big += "Zeile " + std::to_string(i) + "\n";
  Put("gross.txt", big);
  // The index of a text shown from its file is what grows with it: an entry for every 256 lines.
  viewer.memoryAvailable = [] { return std::uint64_t{4} << 10; };
  std::vector<std::string> reported;
  viewer.reportAfterEnd = [&](std::string_view line) { reported.emplace_back(line); };
  std::string name, note;
  Type({Look([&] {
          WaitForWholeText(viewer);  // the index is built behind the first screen
          name = StatusText().substr(18, 12);
          note = viewer.file.cutNote;
        }),
        Typed(kEsc), Look([&] { name += "|" + StatusText().substr(18, 12); }), Typed(kEsc)});
  Put("leer.txt", "");
  EXPECT_EQ(Run([&] { RunViewer(viewer, {"gross.txt", "leer.txt"}); }), -1);
  EXPECT_EQ(name, "gross.txt*  |leer.txt    ");
  EXPECT_TRUE(note.starts_with("nur ")) << note;
  EXPECT_TRUE(note.ends_with(" von " + std::to_string(big.size()) + " Bytes gelesen: Speicher voll")) << note;
  EXPECT_EQ(reported, std::vector<std::string>{"gross.txt: " + note});
}

// A large file's first screen is there while its index is still held back, and the line count in
// F1 grows to the whole text once it is let go.
TEST_F(Program, TheFirstScreenComesBeforeTheIndex) {
  Put("gross.txt", testing::NumberedLines(100000));
  viewer.holdIndexer = true;
  std::string first, last, count;
  Type({Look([&] {
          first = WindowText(0, 0, 7);
          last = WindowText(25, 0, 8);
          EXPECT_TRUE(viewer.store.file->indexing());
          viewer.store.file->ReleaseIndexer();
          WaitForWholeText(viewer);
        }),
        Extended(pc::scan::kF1), Look([&] { count = WindowText(5, 62, 6); }), Typed(kEsc), Typed(kEsc)});
  EXPECT_EQ(Run([&] { RunViewer(viewer, {"gross.txt"}); }), -1);
  EXPECT_EQ(first, "Zeile 0");
  EXPECT_EQ(last, "Zeile 25");
  EXPECT_EQ(count, "100000");
}

}  // namespace
}  // namespace sivo
