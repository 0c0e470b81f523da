// Runs arbitrary script text as a whole Velmora program on a test machine: the virtual clock, a
// key script typed while the program waits, and a bound on the statements executed. No crash, no
// undefined behaviour, no hang.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"
#include "velmora/testing/script_sandbox.h"

namespace {

constexpr std::uint64_t kStatementBudget = 2000;

// Go on after errors, answer questions, type a line, end the terminal.
std::vector<std::uint16_t> KeyScript() {
  using velmora::ExtendedKey;
  return {ExtendedKey(pc::scan::kF9), 'a', pc::key::kEnter, ExtendedKey(pc::scan::kF9),
          'N',  ExtendedKey(pc::scan::kF6), ExtendedKey(pc::scan::kF9), 'x', pc::key::kEnter,
          ExtendedKey(pc::scan::kF9), ExtendedKey(pc::scan::kF10), 'n', ExtendedKey(pc::scan::kF9),
          ExtendedKey(pc::scan::kF10), 'J'};
}

void EmptyCurrentDirectory() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec))
    std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string dir = (std::filesystem::temp_directory_path() / "script-fuzz-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) std::abort();
  std::filesystem::current_path(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto machine = pc::MakeTestMachine();
  velmora::WaitingKeys keys(KeyScript());
  machine->AddSource(&keys);
  machine->keyboard.AddSource(&keys);
  velmora::RunScriptText(*machine, std::string_view(reinterpret_cast<const char*>(data), size),
                         kStatementBudget);
  machine->keyboard.RemoveSource(&keys);
  machine->RemoveSource(&keys);
  EmptyCurrentDirectory();
  return 0;
}
