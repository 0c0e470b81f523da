// Random bytes received from the line, through Velmora's escape filter and on to the ANSI console,
// as a script shows them. Nothing may crash, nothing may leave the screen model, and no received
// sequence may queue or change a key.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/machine/machine.h"
#include "velmora/interpreter/script_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<pc::Machine> machine = [] {
    auto m = pc::MakeTestMachine();
    m->standardOutput.SetTarget(pc::StandardOutput::Target::Console);
    return m;
  }();
  velmora::ScriptState state(*machine);
  for (std::size_t i = 0; i < size; ++i) state.FilterReceived(static_cast<char>(data[i]));
  machine->standardOutput.Flush();
  if (!machine->keyboard.Empty()) std::abort();
  int col = machine->console.WhereX(), row = machine->console.WhereY();
  if (col < 1 || col > 80 || row < 1 || row > 25) std::abort();
  return 0;
}
