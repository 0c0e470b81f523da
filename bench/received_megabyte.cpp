// One megabyte received from the line, with escape sequences, taken the way a script takes it:
// the receive ring, the escape filter, the ANSI console drawing into video memory and the raw
// session log. Beside it, the same bytes written straight to the ANSI console, the display stage
// alone. CPU time of the process, so waiting never counts.
//
//   bench_received_megabyte [SIZE_MB]     (default 1)
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testing/scripted_line.h"
#include "platform/machine/machine.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/serial/serial_driver.h"

namespace {

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What a busy BBS or IRC client sends: text lines with colours, cursor moves, region scrolls.
std::string Traffic(std::size_t bytes) {
  std::string out;
  unsigned seed = 11;
  while (out.size() < bytes) {
    seed = seed * 1103515245u + 12345u;
    switch ((seed >> 16) % 6) {
      case 0: out += "\x1b[1;22r"; break;
      case 1: out += "\x1b[" + std::to_string((seed >> 8) % 8 + 30) + "m"; break;
      case 2: out += "\x1b[23;1H\x1b[K"; break;
      case 3: out += "\x1bG0"; break;
      default: break;
    }
    out += "<Nick> eine Zeile Text, wie sie im Kanal steht, mit etwas mehr Inhalt\r\n";
  }
  out.resize(bytes);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 1;
  std::string bytes = Traffic(megabytes << 20);
  auto dir = std::filesystem::temp_directory_path() / "bench_received_megabyte";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);

  double pipeline = 0;
  {
    auto machine = pc::MakeTestMachine();
    machine->standardOutput.SetTarget(pc::StandardOutput::Target::Console);
    pc::AttachScriptedLine(*machine, 1);
    velmora::InitDriver(*machine);
    velmora::ScriptState state(*machine);
    state.SetUp(1, 0xE3, 10, true);
    state.sessionLog.Create("VELMORA.LOG");
    velmora::RingBuffer& ring = *velmora::Driver().receiveRing;
    double start = CpuSeconds();
    for (std::size_t at = 0; at < bytes.size(); at += 4096) {
      std::size_t end = std::min(bytes.size(), at + 4096);
      for (std::size_t i = at; i < end; ++i) ring.Put(static_cast<std::uint8_t>(bytes[i]));
      for (std::size_t i = at; i < end; ++i) {
        char c = 0;
        std::uint8_t status = 0;
        state.ReceiveChar(c, status);
      }
    }
    state.sessionLog.Close();
    pipeline = CpuSeconds() - start;
  }
  std::uintmax_t logged = std::filesystem::file_size("VELMORA.LOG");

  double consoleOnly = 0;
  {
    auto machine = pc::MakeTestMachine();
    double start = CpuSeconds();
    machine->ansi.Write(bytes);
    consoleOnly = CpuSeconds() - start;
  }
  std::printf("received %zu MB: ring + filter + ANSI console + session log %.3f s CPU "
              "(log %ju bytes); ANSI console alone %.3f s CPU\n",
              megabytes, pipeline, logged, consoleOnly);
  std::filesystem::current_path(dir.parent_path());
  std::filesystem::remove_all(dir);
  return logged == bytes.size() ? 0 : 1;
}
