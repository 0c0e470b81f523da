// A file received with ZMODEM in the MiniTerminal: sz on the far end of an exec: line sends
// SIZE_MB of random bytes, the terminal's start watch begins rz, and the bytes go through the UART
// at 115200 baud on the real clock. Printed: the wall time beside the wire's (ten bit times a
// byte, without the protocol's own bytes), the CPU time of the program and of its rz, and whether
// the file arrived whole.
//
//   bench_zmodem_receive [SIZE_MB]     (default 1)
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/host/lines/child_process.h"
#include "platform/host/lines/exec_line.h"
#include "platform/machine/machine.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/serial/serial_driver.h"
#include "velmora/session/mini_terminal.h"

namespace {

constexpr std::uint16_t kCom1 = 0x3F8;

double Wall() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
double Cpu(int who) {
  rusage u{};
  getrusage(who, &u);
  auto s = [](timeval v) { return static_cast<double>(v.tv_sec) + static_cast<double>(v.tv_usec) * 1e-6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

std::string Read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// F9 once the outcome of the transfer is on the screen.
class ContinueWhenDone final : public pc::KeySource {
public:
  void Gather(pc::Machine& m) override {
    if (done_ || m.console.ScreenText().find("ZMODEM: Empfangen") == std::string::npos) return;
    m.keyboard.PushExtended(pc::scan::kF9);
    done_ = true;
  }
  std::optional<pc::Ms> NextDue(pc::Ms now) const override {
    return done_ ? std::nullopt : std::optional<pc::Ms>(now + 100);
  }
  bool Exhausted() const override { return done_; }

private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  double megabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
  auto size = static_cast<std::size_t>(megabytes * 1024 * 1024);
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("bench-zmodem-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "far");
  std::filesystem::current_path(dir);
  std::string file(size, '\0');
  std::mt19937 random(7);
  for (char& c : file) c = static_cast<char>(random());
  std::ofstream("far/r.bin", std::ios::binary) << file;

  pc::Machine machine(std::make_unique<pc::RealClock>());
  machine.standardOutput.SetTarget(pc::StandardOutput::Target::Capture);
  machine.environment.Set("PC_TERMINAL_MODE", "ansi");
  machine.SetProgramStarter(pc::host::MakeHostProgramStarter());
  ContinueWhenDone keys;
  machine.AddSource(&keys);
  machine.keyboard.AddSource(&keys);
  velmora::InitDriver(machine);
  std::string error;
  auto line = pc::host::ExecLine::Open("cd far && exec sz -- r.bin 2>/dev/null", machine.clock(), error);
  if (!line) {
    std::fprintf(stderr, "exec line: %s\n", error.c_str());
    return 1;
  }
  machine.SetComLine(0, std::move(line));
  int ok = 1;
  double wall = 0, cpu = 0, childCpu = 0;
  {
    velmora::ScriptState state(machine);
    state.SetUp(0, 0xE3, 4, true);
    std::uint8_t lcr = machine.bus.In8(kCom1 + 3);  // divisor 1: 115200 baud
    machine.bus.Out8(kCom1 + 3, lcr | 0x80);
    machine.bus.Out8(kCom1, 1);
    machine.bus.Out8(kCom1 + 1, 0);
    machine.bus.Out8(kCom1 + 3, lcr);
    double startWall = Wall(), startCpu = Cpu(RUSAGE_SELF), startChild = Cpu(RUSAGE_CHILDREN);
    velmora::MiniTerminal(state);
    wall = Wall() - startWall;
    cpu = Cpu(RUSAGE_SELF) - startCpu;
    childCpu = Cpu(RUSAGE_CHILDREN) - startChild;
    ok = Read("r.bin") == file ? 0 : 1;
  }
  std::printf("ZMODEM %.2f MiB at 115200 baud: %.2f s, wire %.2f s, program %.3f s CPU, rz %.3f s CPU, %s\n",
              megabytes, wall, static_cast<double>(size) * 10 / 115200, cpu, childCpu,
              ok == 0 ? "whole" : "DAMAGED");
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  return ok;
}
