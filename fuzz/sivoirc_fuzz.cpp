// SivoIRC's replay on arbitrary log pieces: the escape filter, the ANSI console and the capture
// step together. No crash, captured lines are at most 80 characters without trailing blanks, and
// feeding the piece in blocks or byte by byte captures the same lines and leaves the same screen.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "converters/irc/screen_replay.h"
#include "platform/machine/machine.h"

namespace {

struct Replayed {
  std::vector<std::string> lines;
  std::vector<std::uint8_t> screen;
};

Replayed Replay(std::string_view piece, std::size_t block) {
  Replayed r;
  auto machine = pc::MakeTestMachine();
  sivoirc::ScreenReplay replay(*machine, [&r](std::string_view line) { r.lines.emplace_back(line); });
  for (std::size_t i = 0; i < piece.size(); i += block) replay.Feed(piece.substr(i, block));
  r.screen.assign(machine->video.bytes.begin(), machine->video.bytes.begin() + pc::kScreenBytes);
  replay.FinalFlush();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 65536) return 0;
  std::string_view piece(reinterpret_cast<const char*>(data) + 1, size - 1);
  Replayed whole = Replay(piece, piece.size() + 1);
  Replayed bytes = Replay(piece, 1 + data[0] % 5);
  if (whole.lines != bytes.lines || whole.screen != bytes.screen) std::abort();
  for (const std::string& line : whole.lines)
    if (line.empty() || line.size() > 80 || line.back() == ' ') std::abort();
  return 0;
}
