// Runs arbitrary script text as a whole Velmora program on a test machine: the virtual clock, a
// key script typed while the program waits, and a bound on the statements executed. No crash, no
// undefined behaviour, no hang. The scripts work in a scratch directory behind a write fence, so
// that a name such as "../x" or "/x" creates nothing outside it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/machine.h"
#include "velmora/testing/script_sandbox.h"
#include "velmora/testing/write_fence.h"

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

// Where the fuzzer itself writes: the corpus directories named on its command line and the
// directory of its artifacts.
std::vector<std::filesystem::path> FuzzerOutputs(int argc, char** argv) {
  std::vector<std::filesystem::path> dirs;
  std::error_code ec;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    for (std::string_view option : {"-artifact_prefix=", "-exact_artifact_path="}) {
      if (arg.starts_with(option)) {
        std::filesystem::path parent = std::filesystem::path(arg.substr(option.size())).parent_path();
        dirs.push_back(std::filesystem::absolute(parent.empty() ? "." : parent));
      }
    }
    if (!arg.starts_with("-") && std::filesystem::is_directory(arg, ec))
      dirs.emplace_back(std::filesystem::absolute(arg));
  }
  return dirs;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::vector<std::filesystem::path> writable = FuzzerOutputs(*argc, *argv);
  std::string dir = (std::filesystem::temp_directory_path() / "script-fuzz-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) std::abort();
  std::filesystem::current_path(dir);
  writable.emplace_back(dir);
  std::string failure;
  if (!velmora::RaiseWriteFence(writable, failure)) {
    std::fprintf(stderr, "fuzz_script runs scripts only behind a write fence: %s\n", failure.c_str());
    std::abort();
  }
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
