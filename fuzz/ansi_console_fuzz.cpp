// Bytes from a remote host, straight into the ANSI console: nothing may write outside the
// console's window of the text plane or leave the cursor off the screen.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/machine/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto machine = pc::MakeTestMachine();
  auto pristine = pc::MakeTestMachine();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Interleave screen console moves, which share the cursor with the ANSI console.
  std::size_t half = size / 2;
  machine->ansi.Write(bytes.substr(0, half));
  machine->console.GotoXY(80, 25);
  machine->ansi.Write(bytes.substr(half));
  if (machine->CursorCol0() >= pc::kScreenColumns || machine->CursorRow0() >= pc::kScreenRows) std::abort();
  for (std::size_t i = pc::kScreenBytes; i < pc::VideoMemory::kSize; ++i)
    if (machine->video.bytes[i] != pristine->video.bytes[i]) std::abort();
  return 0;
}
