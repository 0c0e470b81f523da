// Typed input: key files (PC_KEYS) and mouse and joystick scripts, whole and in pieces as they are
// read from a stream, and what the terminal delivers as keys. Nothing may crash, and a text read
// in pieces types what the whole text types.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/display/terminal_keys.h"
#include "platform/host/input/device_script.h"
#include "platform/host/input/key_script.h"

namespace {

// The keys and items of groups, whatever their grouping.
std::vector<std::string> Typed(const std::vector<pc::host::KeyGroup>& groups) {
  std::vector<std::string> typed;
  for (const auto& g : groups) {
    if (g.capture != pc::host::Capture::None) typed.push_back(std::to_string(g.due) + "@" + g.path);
    for (std::uint8_t c : g.codes) typed.push_back(std::to_string(g.due) + ":" + std::to_string(c));
  }
  return typed;
}

bool Ascii(std::string_view text) {
  for (char c : text)
    if (static_cast<std::uint8_t>(c) >= 0x80) return false;
  return true;
}

void KeysInPieces(std::string_view text, std::size_t step) {
  pc::host::KeyTextReader whole, pieces;
  std::vector<pc::host::KeyGroup> all = whole.Feed(text, true), cut;
  for (std::size_t at = 0; at < text.size(); at += step) {
    auto got = pieces.Feed(text.substr(at, step), false);
    cut.insert(cut.end(), got.begin(), got.end());
  }
  auto rest = pieces.Feed("", true);
  cut.insert(cut.end(), rest.begin(), rest.end());
  // UTF-8 is decided by the first piece with other than ASCII, so only ASCII must agree exactly;
  // an item longer than what is held may be cut differently.
  if (Ascii(text) && text.size() < pc::host::KeyTextReader::kLongestHeld && Typed(all) != Typed(cut))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)pc::host::ParseKeyScript(text);
  KeysInPieces(text, size > 0 ? data[0] % 13 + 1 : 1);

  for (auto kind : {pc::host::DeviceKind::Mouse, pc::host::DeviceKind::Joystick}) {
    std::vector<pc::host::DeviceEvent> events;
    std::string error;
    (void)pc::host::ParseDeviceScript(kind, text, events, error);
    pc::host::DeviceTextReader reader(kind);
    std::vector<pc::host::DeviceEvent> cut;
    bool ok = true;
    for (std::size_t at = 0; ok && at < size; at += 7) ok = reader.Feed(text.substr(at, 7), false, cut, error);
    if (ok) ok = reader.Feed("", true, cut, error);
    if (ok && cut.size() != events.size()) __builtin_trap();
  }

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
