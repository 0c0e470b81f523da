/*
 * Checks how a PC_PRINTER value becomes a setting, then runs HostPrinter on a test machine with
 * real files, FIFOs and shell commands. The Printer fixture registers one HostPrinter twice: as
 * the port's sink, which brings it bytes, and as an event source, which gives it the passing time
 * on which jobs end and retries happen. TMPDIR points at the current directory, so the copies of
 * failed jobs appear where Kept looks for them. Close has to run before a printer is destroyed,
 * because the machine is given plain pointers to it.
 */
#include "platform/host/printer/printer_sink.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/machine/machine.h"
#include "platform/testing/scratch_dir.h"

namespace pc::host {
namespace {

TEST(PrinterSetting, ThePrinterBehindLpt1) {
  using Kind = PrinterSetting::Kind;
  // The inner lambda captures name by value, since it outlives the call that made it; an empty
  // name matches neither lp nor lpr.
  auto only = [](std::string name) { return [name](const char* n) { return name == n; }; };
  const struct { std::string value, installed; Kind kind; std::string target; } cases[] = {
      {"", "lp", Kind::Command, "lp"},
      {"", "lpr", Kind::Command, "lpr"},
      {"", "", Kind::None, "kein Druckdienst (lp, lpr) installiert und PC_PRINTER nicht gesetzt"},
      {"|cat > x", "lp", Kind::Command, "cat > x"},
      {"|", "lp", Kind::None, "PC_PRINTER=| nennt keinen Befehl"},
      {"/dev/usb/lp0", "lp", Kind::File, "/dev/usb/lp0"},
  };
  for (const auto& c : cases) {
    PrinterSetting s = ParsePrinterSetting(c.value, only(c.installed));
    EXPECT_EQ(s.kind, c.kind) << c.value;
    EXPECT_EQ(s.target, c.target) << c.value;
  }
}

class Printer : public testing::ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    // An unset and an empty TMPDIR are both remembered as "", so TearDown unsets the variable in
    // either case.
    previousTmp_ = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    setenv("TMPDIR", std::filesystem::current_path().c_str(), 1);
  }
  void TearDown() override {
    if (previousTmp_.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", previousTmp_.c_str(), 1);
    ScratchDir::TearDown();
  }
  std::unique_ptr<HostPrinter> Open(PrinterSetting setting) {
    auto p = std::make_unique<HostPrinter>(std::move(setting), *machine, [this](const std::string& m) { notices.push_back(m); });
    machine->printer.SetSink(p.get());
    machine->AddSource(p.get());
    return p;
  }
  void Print(const std::string& bytes) { machine->printer.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()); }
  // The copies of jobs that were kept.
  std::vector<std::string> Kept() const {
    std::vector<std::string> kept;
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename().string().starts_with("lpt1-auftrag-")) kept.push_back(Get(e.path().string()));
    return kept;
  }
  // Finish ends the open job without the two idle seconds and settles every ended one. Both
  // registrations go before the caller's pointer is released; the destructor then calls Finish
  // again and finds nothing left.
  void Close(std::unique_ptr<HostPrinter>& p) {
    p->Finish();
    machine->RemoveSource(p.get());
    machine->printer.SetSink(nullptr);
  }

  std::unique_ptr<Machine> machine = MakeTestMachine();
  std::vector<std::string> notices;

private:
  std::string previousTmp_;
};

// A job ends two seconds of the program's clock after its last byte; each job is appended.
TEST_F(Printer, JobsToAFile) {
  auto p = Open({PrinterSetting::Kind::File, "druck.txt"});
  std::string lines;
  for (int i = 100; i <= 154; ++i) lines += "Zeile " + std::to_string(i) + "\r\n";
  Print(lines);
  // 1900 ms is under kJobIdleMs (2000), so "noch" joins the first job and restarts its idle time.
  // The 2100 ms after it exceed the limit, Gather ends the job, and "zweiter" opens the file anew
  // with O_APPEND.
  machine->WaitMs(1900);
  Print("noch\r\n");
  EXPECT_EQ(p->jobsStarted(), 1);
  machine->WaitMs(2100);
  Print("zweiter\r\n");
  EXPECT_EQ(p->jobsStarted(), 2);
  Close(p);
  EXPECT_EQ(Get("druck.txt"), lines + "noch\r\nzweiter\r\n");
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(Kept().empty());
}

// The spooler's setting is found when the first job starts, once, and the job goes where it says.
TEST_F(Printer, ASettingFoundAtTheFirstJob) {
  int asked = 0;
  // Built by hand because Open passes a finished setting. StartJob swaps the function for nullptr
  // as it calls it, so asked stays at 1 although two jobs start.
  auto p = std::make_unique<HostPrinter>(
      [&asked] {
        ++asked;
        return PrinterSetting{PrinterSetting::Kind::File, "spool.txt"};
      },
      *machine, [this](const std::string& m) { notices.push_back(m); });
  machine->printer.SetSink(p.get());
  machine->AddSource(p.get());
  machine->WaitMs(100);
  EXPECT_EQ(asked, 0);
  Print("eins\r\n");
  machine->WaitMs(2100);
  Print("zwei\r\n");
  Close(p);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(p->jobsStarted(), 2);
  EXPECT_EQ(Get("spool.txt"), "eins\r\nzwei\r\n");
  EXPECT_TRUE(notices.empty());
}

TEST_F(Printer, EachJobIsARunOfTheCommand) {
  // The echo runs only once cat has seen the end of its input, so an "Ende" after each job's bytes
  // shows that the pipe is closed per job.
  auto p = Open({PrinterSetting::Kind::Command, "cat >> jobs.txt; echo Ende >> jobs.txt"});
  Print("eins\r\n");
  // The first job's command has ended before the second job starts (on the host's own time).
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (p->Busy() && std::chrono::steady_clock::now() < deadline) machine->WaitMs(50);
  // Not busy means that the idle time ended the job and Reap then collected the command. Were the
  // first command still running, both could append to jobs.txt at once and the order would be
  // open.
  EXPECT_FALSE(p->Busy());
  Print("zwei\r\n");
  Close(p);
  EXPECT_EQ(Get("jobs.txt"), "eins\r\nEnde\nzwei\r\nEnde\n");
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(Kept().empty());
}

// The user is told, with the bell, and the job stays in its copy; the program goes on.
TEST_F(Printer, AJobThePrinterCannotTakeIsKept) {
  std::filesystem::create_directory("ordner");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);  // nobody reads it
  // "true" exits with 0 but leaves the 7 bytes of "Zeile\r\n" in the pipe, where the printer's own
  // read end lets FIONREAD count them. The directory fails at the first open, while the FIFO gives
  // ENXIO and is retried every 50 ms inside Close until 2000 ms have passed. For None the target
  // itself is the reason.
  const struct { PrinterSetting::Kind kind; const char* target; std::string_view notice; } cases[] = {
      {PrinterSetting::Kind::Command, "true", "Drucker: der Befehl hat den Auftrag nicht ganz gelesen"},
      {PrinterSetting::Kind::Command, "cat > /dev/null; exit 3", "Drucker: der Befehl endete mit Code 3"},
      {PrinterSetting::Kind::File, "ordner", "Drucker: ordner nicht zu oeffnen: ein Verzeichnis"},
      {PrinterSetting::Kind::File, "fifo", "Drucker: fifo nicht zu oeffnen: niemand liest"},
      {PrinterSetting::Kind::None, "kein Drucker", "Drucker: kein Drucker"},
  };
  for (const auto& c : cases) {
    // Copies kept by earlier cases would otherwise show up in Kept.
    for (const auto& e : std::filesystem::directory_iterator("."))
      if (e.path().filename().string().starts_with("lpt1-auftrag-")) std::filesystem::remove(e.path());
    notices.clear();
    // The machine is shared by all cases and its bell count runs on, so only the difference
    // counts.
    int bells = machine->speaker.bells();
    auto p = Open({c.kind, c.target});
    Print("Zeile\r\n");
    Close(p);
    ASSERT_EQ(notices.size(), 1u) << c.notice;
    // Only the beginning is compared, because mkostemp fills the end of the copy's name with
    // varying characters.
    EXPECT_TRUE(notices[0].starts_with(std::string(c.notice).append("; der Auftrag steht in "))) << notices[0];
    EXPECT_EQ(Kept(), std::vector<std::string>{"Zeile\r\n"}) << c.notice;
    EXPECT_EQ(machine->speaker.bells(), bells + 1);
  }
}

// A FIFO whose reader comes a second late still gets the job; the program never waits in open.
TEST_F(Printer, AFifoIsOpenedWithoutWaitingAndGetsTheJobWhenItsReaderComes) {
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  auto p = Open({PrinterSetting::Kind::File, "fifo"});
  Print("Seite\r\n");
  // Half of the 2000 ms allowed without progress, so the job is still waiting when the reader
  // arrives.
  machine->WaitMs(1000);
  UniqueFd reader(::open("fifo", O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  ASSERT_TRUE(reader);
  // A waiting job is looked at every 50 ms, so 100 ms leave time for a retry that opens the FIFO
  // and writes the 7 bytes.
  machine->WaitMs(100);
  char got[16] = {};
  EXPECT_EQ(read(reader.get(), got, sizeof got), 7);
  EXPECT_EQ(std::string(got), "Seite\r\n");
  Close(p);
  EXPECT_TRUE(notices.empty());
  EXPECT_TRUE(Kept().empty());
}

}  // namespace
}  // namespace pc::host
