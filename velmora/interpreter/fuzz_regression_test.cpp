#include <filesystem>
#include <fstream>
#include <iterator>

#include "velmora/testing/interpreter_test_support.h"

namespace velmora {
namespace {

// Every input kept from the script fuzz target runs to an end (normal, or an error's exit code)
// under the same conditions as in the fuzzer.
class FuzzRegressionTest : public pc::testing::ScratchDir {};

TEST_F(FuzzRegressionTest, KeptInputsRunToAnEnd) {
  std::filesystem::path dir =
      std::filesystem::path(__FILE__).parent_path() / "../../fuzz/regressions/script";
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
  int seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto machine = pc::MakeTestMachine();
    WaitingKeys keys({ExtendedKey(pc::scan::kF9), 'a', pc::key::kEnter, ExtendedKey(pc::scan::kF9),
                      ExtendedKey(pc::scan::kF10), 'J'});
    machine->AddSource(&keys);
    machine->keyboard.AddSource(&keys);
    int code = RunScriptText(*machine, text, 2000);
    EXPECT_TRUE(code == 0 || code == 1 || code == 2) << entry.path() << " ended with " << code;
    machine->keyboard.RemoveSource(&keys);
    machine->RemoveSource(&keys);
    ++seen;
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace velmora
