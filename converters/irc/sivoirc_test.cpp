#include "converters/irc/sivoirc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/scratch_dir.h"
#include "platform/machine/machine.h"

namespace sivoirc {
namespace {

const std::string kEsc = "\x1b";
std::string At(int row, int col) { return kEsc + "[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }
std::string Region(int top, int bottom) {
  return kEsc + "[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
}
// How a host scrolls its text rows 1 to 22 by one: the region, a line feed at its bottom.
const std::string kScroll = Region(1, 22) + At(22, 1) + "\n";

// A user at the keyboard who, once the top screen row shows `trigger`, types one entry of `keys`
// at each poll point (-1: nothing at that one).
class WatchingUser final : public pc::KeySource {
public:
  WatchingUser(std::string trigger, std::vector<int> keys) : trigger_(std::move(trigger)), keys_(std::move(keys)) {}
  void Gather(pc::Machine& machine) override {
    if (!started_) {
      char row[80];
      started_ = machine.console.RowText(1, row).find(trigger_) != std::string_view::npos;
      if (!started_) return;
    }
    if (next_ < keys_.size() && keys_[next_++] >= 0) machine.keyboard.Push(static_cast<std::uint8_t>(keys_[next_ - 1]));
  }
  bool Exhausted() const override { return next_ >= keys_.size(); }

private:
  std::string trigger_;
  std::vector<int> keys_;
  std::size_t next_ = 0;
  bool started_ = false;
};

class SivoIrcRun : public pc::testing::ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    machine = pc::MakeTestMachine();
  }
  void TearDown() override {
    if (user) {
      machine->keyboard.RemoveSource(user.get());
      machine->RemoveSource(user.get());
    }
    ScratchDir::TearDown();
  }
  void Watch(std::string trigger, std::vector<int> keys) {
    user = std::make_unique<WatchingUser>(std::move(trigger), std::move(keys));
    machine->AddSource(user.get());
    machine->keyboard.AddSource(user.get());
  }
  int Run(std::vector<std::string> params, const SivoIrcHost& host = {}, std::vector<std::string> options = {}) {
    machine->args = pc::ProgramArgs(std::move(params), std::move(options));
    try {
      RunSivoIrc(*machine, host);
      return 0;
    } catch (const pc::ProgramExit& e) {
      return e.code;
    }
  }
  // Replays the piece into OUT.TXT and returns what was written.
  std::string Convert(const std::string& piece) {
    Put("PIECE.LOG", piece);
    EXPECT_EQ(Run({"PIECE.LOG", "OUT.TXT"}), 0);
    return Get("OUT.TXT");
  }
  std::string Row(int row) {
    char buf[80];
    return std::string(machine->console.TrimmedRowText(row, buf));
  }

  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<WatchingUser> user;
};

TEST_F(SivoIrcRun, UsageWithoutParameters) {
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(Row(1), "Konvertiert eine aus der Datei VELMORA.LOG ausgeschnittene IRC-Session,");
  EXPECT_EQ(Row(2), "die mit ANSI-Sequenzen verunstaltet ist, in eine saubere Form.");
  EXPECT_EQ(Row(3), "Aufruf:");
  EXPECT_EQ(Row(4), "SivoIRC EingabeDateiname AusgabeDateiname");
  EXPECT_EQ(Row(5), "");
}

// The status and input lines (rows 23 to 25) are never written out; without any scrolling-region
// sequence only the final flush of rows 1 to 22 writes.
TEST_F(SivoIrcRun, WithoutRegionSequenceOnlyTheFinalFlushWrites) {
  std::string piece = "erste Zeile\r\nzweite Zeile\r\n" + At(22, 1) + "unten" + At(23, 1) + "[status]" +
                      At(25, 1) + "> eingabe";
  EXPECT_EQ(Convert(piece), "erste Zeile\r\nzweite Zeile\r\nunten\r\n");
  EXPECT_TRUE(machine->standardOutput.captured().empty());  // the display is the console device
}

// A line feed at the bottom of the region the piece set copies out row 1; the region is the
// conversation area, so rows below it are not written (a region of the whole screen keeps the
// area of rows 1 to 22). The row written over row 1 afterwards replaces B, which the user read:
// B and the rest of the area are written before it.
TEST_F(SivoIrcRun, RegionsScrollTheirRowsOnly) {
  struct Case {
    int bottom;
    std::string expected;
  } cases[] = {
      {22, "A\r\nB\r\n[status]\r\nX\r\n"},
      {24, "A\r\nB\r\n[status]\r\nX\r\n"},
      {20, "A\r\nB\r\nX\r\n"},
      {25, "A\r\nB\r\n[status]\r\nX\r\n"},
  };
  for (const Case& c : cases) {
    machine = pc::MakeTestMachine();
    std::filesystem::remove("OUT.TXT");
    // Row 22 holds "[status]" before the scroll.
    std::string piece = "A\r\nB" + At(22, 1) + "[status]" + Region(1, c.bottom) + At(c.bottom, 1) + "\n" + At(1, 1) + "X";
    EXPECT_EQ(Convert(piece), c.expected) << "bottom " << c.bottom;
  }
}

TEST_F(SivoIrcRun, RowsAreWrittenWholeWithoutTrailingBlanks) {
  const std::string full(80, 'x');
  std::string piece = full + "\r\n" + "   \r\n" + "abc    \r\n" + std::string(300, 'y') + "\r\n";
  EXPECT_EQ(Convert(piece), full + "\r\n" + "abc\r\n" + std::string(80, 'y') + "\r\n" + std::string(80, 'y') +
                                "\r\n" + std::string(80, 'y') + "\r\n" + std::string(60, 'y') + "\r\n");
}

// Every byte of the piece is replayed: a Ctrl-Z does not end it.
TEST_F(SivoIrcRun, CtrlZIsAnOrdinaryByte) {
  std::string out = Convert("vorher\r\n\x1a\r\nnachher\r\n");
  EXPECT_NE(out.find("vorher\r\n"), std::string::npos);
  EXPECT_NE(out.find("nachher\r\n"), std::string::npos);
}

// Hostile pieces neither crash the replay nor lose what follows them.
TEST_F(SivoIrcRun, SurvivesHostileInput) {
  std::string manyParams = kEsc + "[";
  for (int i = 0; i < 10000; ++i) manyParams += "1;";
  manyParams += "m";
  std::string noise;
  for (int i = 0; i < 100000; ++i) noise += static_cast<char>((i * 7919) % 256);
  struct Case {
    const char* name;
    std::string piece;
  } cases[] = {
      {"a CSI with 10,000 parameters", manyParams},
      {"a region sequence with 10,000 parameters", kEsc + "[1" + std::string(10000, ';') + "22r"},
      {"a 2 MB line", std::string(2 << 20, 'x')},
      {"bytes of every value", noise},
  };
  for (const Case& c : cases) {
    machine = pc::MakeTestMachine();
    std::filesystem::remove("OUT.TXT");
    // A letter ends whatever sequence the piece left open; then the screen is cleared.
    std::string out = Convert(c.piece + "A\r\n" + kEsc + "[2J" + At(1, 1) + "danach" + Region(1, 22));
    EXPECT_NE(out.find("danach\r\n"), std::string::npos) << c.name;
  }
}

TEST_F(SivoIrcRun, OverwriteQuestion) {
  Put("PIECE.LOG", "neu\r\n");
  struct Case {
    std::vector<std::uint8_t> keys;
    std::string result;
  } cases[] = {
      {{'n'}, "alt"},
      {{'x', 'j'}, "neu\r\n"},
      {{}, "alt"},  // no key can come: N
  };
  for (const Case& c : cases) {
    machine = pc::MakeTestMachine();
    Put("OUT.TXT", "alt");
    for (std::uint8_t k : c.keys) machine->keyboard.Push(k);
    EXPECT_EQ(Run({"PIECE.LOG", "OUT.TXT"}), 0);
    EXPECT_EQ(Get("OUT.TXT"), c.result);
  }
}

TEST_F(SivoIrcRun, KeysDuringTheReplay) {
  const std::string piece = "stop\r\n" + kScroll + "weiter\r\n";
  struct Case {
    const char* name;
    std::vector<int> keys;
    std::string expected;
  } cases[] = {
      {"Esc ends early with the final flush", {pc::key::kEsc}, "stop\r\n"},
      {"Space pauses, the next key resumes", {' ', -1, 'x'}, "stop\r\nweiter\r\n"},
      {"Space pauses, Esc then ends", {' ', -1, pc::key::kEsc}, "stop\r\n"},
      {"a pause with no key to come ends", {' '}, "stop\r\n"},
      {"an extended key is neither Space nor Esc (Alt-D, Alt-])", {0, 32, 0, 27}, "stop\r\nweiter\r\n"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Watch("stop", c.keys);
    EXPECT_EQ(Convert(piece), c.expected) << c.name;
  }
}

// Nobody sees the screen and no key can come: the question goes to the terminal, or with none
// counts as no and ends the run; --overwrite answers it beforehand.
TEST_F(SivoIrcRun, OverwriteQuestionWithoutAScreen) {
  Put("PIECE.LOG", "neu\r\n");
  struct Case {
    char terminalAnswer;
    std::vector<std::string> options;
    int code;
    std::string result;
  } cases[] = {
      {'J', {}, 0, "neu\r\n"},
      {'N', {}, 0, "alt"},
      {0, {}, 1, "alt"},
      {0, {std::string(kOverwriteOption)}, 0, "neu\r\n"},
  };
  for (const Case& c : cases) {
    machine = pc::MakeTestMachine();
    std::string lines;
    machine->teletype.SetSink([&](std::string_view line) { lines += line; });
    Put("OUT.TXT", "alt");
    std::string asked;
    SivoIrcHost host;
    host.askOnTerminal = [&](std::string_view question) {
      asked = question;
      return c.terminalAnswer;
    };
    EXPECT_EQ(Run({"PIECE.LOG", "OUT.TXT"}, host, c.options), c.code) << c.terminalAnswer;
    EXPECT_EQ(Get("OUT.TXT"), c.result) << c.terminalAnswer;
    EXPECT_EQ(asked, c.options.empty() ? "OUT.TXT existiert. Ueberschreiben (J/N)" : "");
    if (c.code == 1) {
      EXPECT_EQ(lines, "OUT.TXT existiert. Ueberschreiben (J/N) N\n" + std::string(kNoTerminalForAnswer) + "\n");
    }
  }
}

// A run ended from outside (a termination signal ends it at the next poll point through the exit
// chain) leaves the old output as it was: no part that looks whole.
TEST_F(SivoIrcRun, AnInterruptedRunLeavesTheOldOutput) {
  struct Interrupt final : pc::EventSource {
    void Gather(pc::Machine& m) override {
      char row[80];
      if (m.console.RowText(1, row).starts_with("zwei")) m.Exit(130);
    }
  } interrupt;
  machine->AddSource(&interrupt);
  Put("PIECE.LOG", "eins\r\nzwei\r\n" + kScroll + "drei\r\n" + kScroll);
  Put("OUT.TXT", "alt");
  machine->keyboard.Push('j');
  EXPECT_EQ(Run({"PIECE.LOG", "OUT.TXT"}), 130);
  machine->RemoveSource(&interrupt);
  EXPECT_EQ(Get("OUT.TXT"), "alt");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2);
}

TEST_F(SivoIrcRun, KeysWaitingAtTheStartAreDiscarded) {
  machine->keyboard.Push(pc::key::kEsc);
  EXPECT_EQ(Convert("eins\r\n" + kScroll + "zwei\r\n"), "eins\r\nzwei\r\n");
}

// The final flush clears rows 1 to 22; the status rows below show what was replayed.
TEST_F(SivoIrcRun, ReplayWithoutOutputFile) {
  Put("PIECE.LOG", "oben\r\n" + At(23, 1) + "nur zeigen");
  for (auto params : {std::vector<std::string>{"PIECE.LOG"}, {"PIECE.LOG", "A.TXT", "B.TXT"}}) {
    machine = pc::MakeTestMachine();
    EXPECT_EQ(Run(params), 0);
    EXPECT_EQ(Row(23), "nur zeigen");
  }
  EXPECT_FALSE(Exists("A.TXT"));
}

TEST_F(SivoIrcRun, ReportsWhatCannotBeDone) {
  Put("PIECE.LOG", "x\r\n");
  Put("OUT.TXT", "alt");
  std::filesystem::create_directory("adir");
  struct Case {
    std::vector<std::string> params;
    std::string message;
  } cases[] = {
      {{"NIX.LOG", "OUT.TXT"}, "NIX.LOG nicht gefunden."},
      {{"adir", "OUT.TXT"}, "adir kann nicht gelesen werden."},
      {{"PIECE.LOG", "missing/dir/out.txt"}, "missing/dir/out.txt kann nicht angelegt werden."},
      {{"PIECE.LOG", "piece.log"}, "Eingabe und Ausgabe sind dieselbe Datei."},
  };
  for (const Case& c : cases) {
    machine = pc::MakeTestMachine();
    machine->keyboard.Push('j');
    EXPECT_EQ(Run(c.params), 1) << c.message;
    EXPECT_EQ(Row(1), c.message);
  }
  EXPECT_EQ(Get("OUT.TXT"), "alt");
  EXPECT_EQ(Get("PIECE.LOG"), "x\r\n");
}

}  // namespace
}  // namespace sivoirc
