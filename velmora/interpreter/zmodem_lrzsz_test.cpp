// ZMODEM in the MiniTerminal against lrzsz's sz and rz on the far side of real lines (a program on
// an exec: line, a program on the slave of a pty), on the real clock: the bytes go through the
// modelled UART at the line's speed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/devices/uart8250.h"
#include "platform/host/lines/child_process.h"
#include "platform/host/lines/exec_line.h"
#include "platform/host/lines/pty_line.h"
#include "platform/host/lines/shell_command.h"
#include "platform/machine/machine.h"
#include "platform/testing/scratch_dir.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/serial/serial_driver.h"
#include "velmora/session/mini_terminal.h"

namespace velmora {
namespace {

constexpr std::uint16_t kCom1 = 0x3F8;
constexpr int kEsc = 27;
constexpr int F(std::uint8_t scan) { return 256 + scan; }

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

bool LrzszInstalled() {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
    if (access((std::string(dir) + "sz").c_str(), X_OK) == 0 && access((std::string(dir) + "rz").c_str(), X_OK) == 0)
      return true;
  return false;
}

// True once the process has ended (reaped or not), waiting up to ms.
bool EndsWithin(pid_t pid, int ms) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return true;  // gone and reaped
  pollfd p{pidfd, POLLIN, 0};
  bool ended = poll(&p, 1, ms) == 1;
  close(pidfd);
  return ended;
}

// Keys typed when something has happened: each step's keys once its condition holds, or after a
// minute of waiting for it (so that a test that fails cannot hang).
class KeysWhen final : public pc::KeySource {
public:
  static constexpr pc::Ms kGiveUpMs = 60000;

  KeysWhen& When(std::function<bool()> condition, std::vector<int> keys) {
    steps_.push_back({std::move(condition), std::move(keys)});
    return *this;
  }
  void Gather(pc::Machine& m) override {
    if (!steps_.empty() && frontSince_ < 0) frontSince_ = m.Now();
    while (!steps_.empty() && (steps_.front().condition() || m.Now() - frontSince_ >= kGiveUpMs)) {
      frontSince_ = m.Now();
      for (int k : steps_.front().keys) {
        if (k >= 256) m.keyboard.PushExtended(static_cast<std::uint8_t>(k - 256));
        else m.keyboard.Push(static_cast<std::uint8_t>(k));
      }
      steps_.erase(steps_.begin());
    }
  }
  std::optional<pc::Ms> NextDue(pc::Ms now) const override {
    return steps_.empty() ? std::nullopt : std::optional<pc::Ms>(now + 20);
  }
  bool Exhausted() const override { return steps_.empty(); }

private:
  struct Step {
    std::function<bool()> condition;
    std::vector<int> keys;
  };
  std::vector<Step> steps_;
  pc::Ms frontSince_ = -1;
};

class Lrzsz : public pc::testing::ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    if (!LrzszInstalled()) GTEST_SKIP() << "lrzsz is not installed (scripts/install-deps.sh)";
    std::filesystem::create_directory("far");
    machine = std::make_unique<pc::Machine>(std::make_unique<pc::RealClock>());
    machine->standardOutput.SetTarget(pc::StandardOutput::Target::Capture);
    machine->environment.Set("PC_TERMINAL_MODE", "ansi");
    machine->SetProgramStarter(pc::host::MakeHostProgramStarter());
    machine->AddSource(&keys);
    machine->keyboard.AddSource(&keys);
    InitDriver(*machine);
  }
  void TearDown() override {
    state.reset();
    machine.reset();
    if (farPid > 0) EndsWithin(farPid, 2000);
    ScratchDir::TearDown();
  }

  // The far end as a program on an exec: line (its own shell command, run in far/).
  void ExecFarEnd(const std::string& command) {
    std::string error;
    auto line = pc::host::ExecLine::Open("cd far && exec " + command + " 2>/dev/null", machine->clock(), error);
    ASSERT_TRUE(line) << error;
    farPid = line->pid();
    machine->SetComLine(0, std::move(line));
    SetUpPort();
  }
  // The far end as a program on the slave of a pty line.
  void PtyFarEnd(const std::string& command) {
    std::string error, slave;
    auto line = pc::host::PtyLine::Open("COM1", machine->clock(), error, [](const std::string&) {});
    ASSERT_TRUE(line) << error;
    slave = line->slavePath();
    machine->SetComLine(0, std::move(line));
    SetUpPort();
    pc::host::UniqueFd fd(open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    ASSERT_TRUE(fd);
    int rc = 0;
    farPid = pc::host::StartShellCommand("cd far && exec " + command + " 2>/dev/null", fd.get(), fd.get(), rc);
    ASSERT_GT(farPid, 0) << rc;
  }
  void SetUpPort() {
    state = std::make_unique<ScriptState>(*machine);
    state->SetUp(0, 0xE3, 4, true);  // COM1, 9600 baud, 8N1, the ring
    state->sessionLog.Create("VELMORA.LOG");
  }
  // The UART's divisor for a speed SETUP does not offer.
  void SetBaud(int baud) {
    std::uint8_t lcr = machine->bus.In8(kCom1 + 3);
    std::uint16_t divisor = static_cast<std::uint16_t>(pc::Uart8250::kClockHz / baud);
    machine->bus.Out8(kCom1 + 3, lcr | 0x80);
    machine->bus.Out8(kCom1, static_cast<std::uint8_t>(divisor & 0xFF));
    machine->bus.Out8(kCom1 + 1, static_cast<std::uint8_t>(divisor >> 8));
    machine->bus.Out8(kCom1 + 3, lcr);
  }
  std::string Log() {
    state->sessionLog.Close();
    return Get("VELMORA.LOG");
  }
  std::function<bool()> ScreenHas(std::string text) {
    return [this, text] { return machine->console.ScreenText().find(text) != std::string::npos; };
  }
  // The status row shows at least n bytes moved.
  std::function<bool()> MovedAtLeast(long long n) {
    return [this, n] {
      std::string screen = machine->console.ScreenText();
      std::size_t at = screen.find("ZMODEM Empfangen: ");
      if (at == std::string::npos) return false;
      at = screen.find("  ", at + 18);
      return at != std::string::npos && std::atoll(screen.c_str() + at) >= n;
    };
  }
  // Runs the terminal until F9; true when it was F9 that ended it.
  bool Terminal() { return MiniTerminal(*state); }

  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<ScriptState> state;
  KeysWhen keys;
  pid_t farPid = -1;
};

TEST_F(Lrzsz, AFarSenderStartsTheReceiving256KiBAt115200) {
  std::string file = RandomBytes(256 * 1024, 1);
  Put("far/r.bin", file);
  ExecFarEnd("sz -- r.bin");
  SetBaud(115200);
  keys.When(ScreenHas("ZMODEM: Empfangen"), {F(pc::scan::kF9)});
  EXPECT_TRUE(Terminal());
  EXPECT_TRUE(Get("r.bin") == file);
  std::string log = Log();
  EXPECT_NE(log.find("\r\n*ZMODEM: Empfangen r.bin, 262144 Bytes, ok*\r\n"), std::string::npos) << log;
  EXPECT_LT(log.size(), 200u);  // a marker, not the transfer's bytes
}

TEST_F(Lrzsz, F7Sends256KiBThroughAPtyAt115200) {
  std::string file = RandomBytes(256 * 1024, 2);
  Put("up.bin", file);
  PtyFarEnd("rz");
  SetBaud(115200);
  keys.When([] { return true; }, {F(pc::scan::kF7), 'u', 'p', '.', 'b', 'i', 'n', '\r'})
      .When(ScreenHas("ZMODEM: Senden"), {F(pc::scan::kF9)});
  EXPECT_TRUE(Terminal());
  EXPECT_TRUE(EndsWithin(farPid, 10000));
  EXPECT_TRUE(Get("far/up.bin") == file);
  EXPECT_NE(Log().find("*ZMODEM: Senden up.bin, 262144 Bytes, ok*"), std::string::npos);
}

TEST_F(Lrzsz, F7Sends16KiBOnAnExecLineAt9600) {
  std::string file = RandomBytes(16 * 1024, 3);
  Put("up.bin", file);
  ExecFarEnd("rz");
  keys.When([] { return true; }, {F(pc::scan::kF7), 'u', 'p', '.', 'b', 'i', 'n', '\r'})
      .When(ScreenHas("ZMODEM: Senden"), {F(pc::scan::kF9)});
  pc::Ms start = machine->Now();
  EXPECT_TRUE(Terminal());
  EXPECT_GE(machine->Now() - start, 16 * 1024 / 960 * 1000);  // no faster than the line
  EXPECT_TRUE(EndsWithin(farPid, 10000));
  EXPECT_TRUE(Get("far/up.bin") == file);
  EXPECT_NE(Log().find("*ZMODEM: Senden up.bin, 16384 Bytes, ok*"), std::string::npos);
}

TEST_F(Lrzsz, F8Receives16KiBThroughAPtyAt9600) {
  std::string file = RandomBytes(16 * 1024, 4);
  Put("far/s.bin", file);
  PtyFarEnd("sh -c 'sleep 1; exec sz -- s.bin'");  // the receiving waits for it
  keys.When([] { return true; }, {F(pc::scan::kF8)}).When(ScreenHas("ZMODEM: Empfangen"), {F(pc::scan::kF9)});
  EXPECT_TRUE(Terminal());
  EXPECT_TRUE(Get("s.bin") == file);
  std::string log = Log();
  EXPECT_NE(log.find("*ZMODEM: Empfangen s.bin, 16384 Bytes, ok*"), std::string::npos) << log;
}

TEST_F(Lrzsz, EscCancelsInTheMiddleAndTheTerminalGoesOn) {
  std::string file = RandomBytes(256 * 1024, 5);
  Put("far/r.bin", file);
  ExecFarEnd("sz -- r.bin");
  SetBaud(115200);
  keys.When(MovedAtLeast(32 * 1024), {kEsc})
      .When(ScreenHas("ZMODEM: Empfangen"), {'o', 'k'})
      .When([] { return true; }, {F(pc::scan::kF9)});
  EXPECT_TRUE(Terminal());
  EXPECT_TRUE(EndsWithin(farPid, 10000));  // the far end took the cancel (what it had sent ahead, dropped)
  EXPECT_LT(std::filesystem::exists("r.bin") ? std::filesystem::file_size("r.bin") : 0, file.size());
  std::string log = Log();
  EXPECT_NE(log.find("Bytes, abgebrochen*"), std::string::npos) << log;
  EXPECT_LT(log.size(), 300u);  // the data the far end had sent ahead is not in it
}

TEST_F(Lrzsz, AFarEndKilledInTheMiddleEndsTheTransfer) {
  Put("far/r.bin", RandomBytes(256 * 1024, 6));
  ExecFarEnd("sz -- r.bin");
  SetBaud(115200);
  keys.When(MovedAtLeast(32 * 1024), {})
      .When([this] { return kill(farPid, SIGKILL) == 0; }, {})
      .When(ScreenHas("ZMODEM: Empfangen"), {F(pc::scan::kF9)});
  EXPECT_TRUE(Terminal());
  std::string log = Log();
  EXPECT_NE(log.find("Bytes, Verbindung getrennt*"), std::string::npos) << log;
}

TEST_F(Lrzsz, ANameThatCannotBeWrittenIsNotWritten) {
  struct Case {
    const char* command;
    const char* marker;
  };
  const Case cases[] = {
      {"sz -- r.bin", "*ZMODEM: Empfangen r.bin, 0 Bytes, nicht geschrieben*"},          // exists here
      {"sz -f -- sub/g.bin", "*ZMODEM: Empfangen sub/g.bin, 0 Bytes, nicht geschrieben*"},  // no such directory
  };
  Put("r.bin", "mine");
  Put("far/r.bin", RandomBytes(4096, 7));
  std::filesystem::create_directory("far/sub");
  Put("far/sub/g.bin", RandomBytes(4096, 8));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ExecFarEnd(c.command);
    SetBaud(115200);
    keys.When(ScreenHas("ZMODEM: Empfangen"), {F(pc::scan::kF9)});
    EXPECT_TRUE(Terminal());
    std::string log = Log();
    EXPECT_NE(log.find(c.marker), std::string::npos) << log;
    machine->console.ClrScr();
  }
  EXPECT_EQ(Get("r.bin"), "mine");
  EXPECT_FALSE(std::filesystem::exists("sub"));
}

}  // namespace
}  // namespace velmora
