// The nickname lookup on arbitrary names files: every chain must end, in an address or in one
// question to the user (answered here with an address), whatever the entries point to.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/text_lines.h"
#include "platform/machine/machine.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/address_lookup.h"
#include "velmora/session/name_files.h"

namespace {

void EnterScratchDirectory() {
  static bool done = false;
  if (done) return;
  char templ[] = "/tmp/fuzz-names-XXXXXX";
  if (mkdtemp(templ) == nullptr || chdir(templ) != 0) std::abort();
  done = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnterScratchDirectory();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream("F.NAM", std::ios::binary | std::ios::trunc) << bytes;
  std::ofstream("F.SND", std::ios::binary | std::ios::trunc) << "@@@\r\n";

  // The nicknames the file names, to be looked up in turn.
  std::vector<pc::Str255> keys;
  auto read = [&bytes, at = std::size_t{0}](char* buffer, std::size_t n) mutable {
    std::size_t got = bytes.copy(buffer, n, at);
    at += got;
    return got;
  };
  pc::TextReader lines(read, 4096, true);
  pc::Str255 nickname, value;
  while (!lines.AtEnd() && keys.size() < 8)
    if (velmora::ParseNameEntry(lines.Next(), nickname, value)) keys.push_back(nickname);

  auto machine = pc::MakeTestMachine();
  {
    velmora::ScriptState state(*machine);
    velmora::OpenNameFiles(state, "F");
    for (pc::Str255& address : keys) {
      for (char c : std::string("x@y\r")) machine->keyboard.Push(static_cast<std::uint8_t>(c));
      velmora::LookupAddress(state, address);
      if (address.view().find('@') == std::string_view::npos) std::abort();
      machine->keyboard.DiscardAll();
    }
  }
  return 0;
}
