#include "converters/mail/quernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/scratch_dir.h"
#include "platform/machine/machine.h"

namespace quernel {
namespace {

const std::string kSep = std::string(80, '-') + "\r\n";

class QuernelRun : public pc::testing::ScratchDir {
protected:
  // Runs Quernel with the parameters; the exit code (0 when it returned normally).
  int Run(std::vector<std::string> params, const QuernelHost& host = {}) {
    if (!keepMachine) machine = pc::MakeTestMachine();
    keepMachine = false;
    machine->args = pc::ProgramArgs(std::move(params));
    try {
      RunQuernel(*machine, host);
      return 0;
    } catch (const pc::ProgramExit& e) {
      return e.code;
    }
  }
  std::string Row(int row) {
    char buf[80];
    return std::string(machine->console.TrimmedRowText(row, buf));
  }

  // The next Run uses the machine as the test set it up.
  void KeepMachine() {
    machine = pc::MakeTestMachine();
    keepMachine = true;
  }
  // What the console's teletype output would give standard error.
  std::string& CopyTeletype() {
    machine->teletype.SetSink([this](std::string_view line) { teletypeLines += line; });
    return teletypeLines;
  }

  std::unique_ptr<pc::Machine> machine;
  bool keepMachine = false;
  std::string teletypeLines;
};

TEST_F(QuernelRun, UsageWithoutParameters) {
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(Row(1), "Wandelt den received Folder des elm-Systems, das auf der Anlage verwendet wird,");
  EXPECT_EQ(Row(2), "in die von Velmora benutzte form der *.LOG Dateien um, indem nach jedem Brief");
  EXPECT_EQ(Row(3), "eine Zeile ---- eingefuegt wird.");
  EXPECT_EQ(Row(4), "Aufruf:");
  EXPECT_EQ(Row(5), "Quernel Eingabedateiname Ausgabedateiname");
  EXPECT_EQ(Row(6), "");
}

TEST_F(QuernelRun, MissingFolderIsAFailure) {
  EXPECT_EQ(Run({"NIX.TXT", "OUT.LOG"}), 1);
  EXPECT_EQ(Row(1), "NIX.TXT nicht gefunden.");
  EXPECT_FALSE(Exists("OUT.LOG"));
}

// Without a display the count is a line of its own (a pipe, cron): here only the last one, as
// the virtual clock does not pass a second.
TEST_F(QuernelRun, WithoutDisplayTheCountIsALine) {
  Put("folder", "From a Mon\nx\nFrom b Tue\ny\n");
  KeepMachine();
  const std::string& lines = CopyTeletype();
  EXPECT_EQ(Run({"folder", "OUT.LOG"}), 0);
  EXPECT_EQ(lines, "Ich konvertiere Brief Nummer:    2\n");
}

TEST_F(QuernelRun, AFolderThatDoesNotStartWithAnEnvelopeLineIsConvertedWithAWarning) {
  std::vector<std::string> warnings;
  QuernelHost host;
  host.warn = [&](std::string_view text) { warnings.emplace_back(text); };
  struct Case {
    std::string folder;
    bool warned;
  } cases[] = {{"From a Mon\nx\n", false}, {"Subject: x\n\nFrom a\n", true}, {"Fro", true}, {"", false}};
  for (const Case& c : cases) {
    warnings.clear();
    Put("folder", c.folder);
    EXPECT_EQ(Run({"folder", "OUT.LOG"}, host), 0) << c.folder;
    EXPECT_EQ(warnings, c.warned ? std::vector<std::string>{"Warnung: folder beginnt nicht mit einer \"From \"-Zeile."}
                                 : std::vector<std::string>{})
        << c.folder;
  }
}

// A run ended from outside (a signal ends it at the next poll point) leaves the old output as it
// was and nothing beside it; a write that fails is a failure.
TEST_F(QuernelRun, AnEndedOrFailedRunLeavesTheOldOutput) {
  std::string folder;
  // Large enough that the program's own thread takes a part of it whatever the helpers do.
  const std::string letter = "From x Mon\nSubject: s\n\n" + std::string(500, 'y') + "\n";
  while (folder.size() < (std::size_t{32} << 20)) folder += letter;
  Put("folder", folder);
  Put("OUT.LOG", "alt");
  struct Interrupt final : pc::EventSource {
    void Gather(pc::Machine& m) override {
      m.Exit(143);
    }
  } interrupt;
  KeepMachine();
  machine->AddSource(&interrupt);
  EXPECT_EQ(Run({"folder", "OUT.LOG"}), 143);
  machine->RemoveSource(&interrupt);
  EXPECT_EQ(Get("OUT.LOG"), "alt");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 2);

  EXPECT_EQ(Run({"folder", "/dev/full"}), 1);
  EXPECT_EQ(Row(3), "/dev/full konnte nicht vollstaendig geschrieben werden.");
}

TEST_F(QuernelRun, WritesTheFileAndCountsInPlace) {
  Put("folder", "From a Mon\nFrom: a\n\nHi\nFrom b Tue\nText\n");
  Put("OUT.LOG", "old content that must go");
  EXPECT_EQ(Run({"folder", "OUT.LOG"}), 0);
  // "From: a" gets no dashes: the header line has a colon where a letter's first line has a space.
  // Bare LF comes out as CR LF.
  EXPECT_EQ(Get("OUT.LOG"), kSep + "From a Mon\r\nFrom: a\r\n\r\nHi\r\n" + kSep + "From b Tue\r\nText\r\n");
  // The number is right-aligned in four columns, so 2 follows three blanks besides the one ending
  // kCounterText.
  EXPECT_EQ(Row(2), "Ich konvertiere Brief Nummer:    2");
  EXPECT_EQ(machine->console.WhereY(), 3);
}

TEST_F(QuernelRun, OneParameterWritesStandardOutput) {
  Put("folder", "From a\r\nx\r\n");
  EXPECT_EQ(Run({"folder"}), 0);
  EXPECT_EQ(machine->standardOutput.captured(), kSep + "From a\r\nx\r\n");
}

// A folder of many stretches: standard output gets in order what the file gets at its places.
TEST_F(QuernelRun, StandardOutputGetsWhatTheFileGets) {
  std::string folder;
  for (int i = 0; folder.size() < (std::size_t{3} << 20); ++i)
    folder += "From u" + std::to_string(i) + " Mon\nSubject: " + std::to_string(i) + "\n\n" +
              std::string(static_cast<std::size_t>(i % 90), 'x') + "\nFrom here\n";
  Put("folder", folder);
  ASSERT_EQ(Run({"folder", "out"}), 0);
  ASSERT_EQ(Run({"folder"}), 0);
  const std::string written = Get("out");
  EXPECT_GT(written.size(), folder.size());
  // EXPECT_TRUE on the comparison keeps a failure from printing two texts of over 3 MiB each.
  EXPECT_TRUE(machine->standardOutput.captured() == written);
}

TEST_F(QuernelRun, EmptyFolderLeavesTheCounterWithoutNumber) {
  Put("folder", "");
  EXPECT_EQ(Run({"folder", "out"}), 0);
  EXPECT_EQ(Get("out"), "");
  EXPECT_EQ(Row(2), "Ich konvertiere Brief Nummer:");
}

TEST_F(QuernelRun, CountsPastTheSixteenBitRange) {
  std::string folder;
  for (int i = 0; i < 70000; ++i) folder += "From x\n";
  Put("folder", folder);
  EXPECT_EQ(Run({"folder", "out"}), 0);
  // Five digits outgrow the four columns and push the row wider; a 16-bit counter would have shown
  // 4464.
  EXPECT_EQ(Row(2), "Ich konvertiere Brief Nummer: 70000");
}

// Failures the user must act on: a clear message and exit code 1, and nothing destroyed.
TEST_F(QuernelRun, ReportsWhatCannotBeDone) {
  Put("folder", "From a\n");
  std::filesystem::create_directory("adir");
  std::filesystem::create_symlink("folder", "link");
  struct Case {
    std::vector<std::string> params;
    std::string message;
  } cases[] = {
      {{"folder", "missing/dir/out.log"}, "missing/dir/out.log kann nicht angelegt werden."},
      {{"adir", "out.log"}, "adir kann nicht gelesen werden."},
      {{"folder", "FOLDER"}, "Eingabe und Ausgabe sind dieselbe Datei."},
      {{"folder", "link"}, "Eingabe und Ausgabe sind dieselbe Datei."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.params), 1) << c.message;
    EXPECT_EQ(Row(1), c.message);
  }
  EXPECT_EQ(Get("folder"), "From a\n");
  // The unreadable input must be noticed before the output is created.
  EXPECT_FALSE(Exists("out.log"));
}

}  // namespace
}  // namespace quernel
