// Typed input: key files (PC_KEYS) and what the terminal delivers as keys.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/host/input/key_script.h"
#include "platform/host/display/terminal_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pc::host::ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  pc::host::TerminalKeyDecoder decoder;
  std::vector<std::uint8_t> codes;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    int key = data[i] | (data[i + 1] << 8);  // bytes and curses key codes alike
    decoder.Feed(key & 0x1FF, codes);
    if (data[i] == 0xFF) decoder.EndOfInput(codes);
  }
  decoder.EndOfInput(codes);
  return 0;
}
