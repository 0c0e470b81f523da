#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "velmora/testing/interpreter_test_support.h"
#include "velmora/testing/write_fence.h"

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

// Behind the write fence, as in the fuzz target, a script creates its files in its directory and
// nothing above it or elsewhere. The fence lasts for the process, so a child runs the scripts.
TEST_F(FuzzRegressionTest, FencedScriptsCreateNothingOutsideTheirDirectory) {
  namespace fs = std::filesystem;
  const fs::path outside = fs::current_path();
  fs::create_directory("inner");
  constexpr int kNoFence = 77;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    fs::current_path("inner");
    std::string failure;
    if (!RaiseWriteFence({fs::current_path()}, failure)) _exit(kNoFence);
    for (const std::string& name : {std::string("IN"), std::string("../UP"), (outside / "ABS").string()}) {
      auto machine = pc::MakeTestMachine();
      RunScriptText(*machine, "SETNAME \"" + name + "\"\r\n", 100);
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoFence) GTEST_SKIP() << "this kernel offers no write fence";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Exists("inner/IN.LOG"));
  EXPECT_TRUE(Exists("inner/IN.SND"));
  std::set<std::string> top;
  for (const auto& entry : fs::directory_iterator(outside)) top.insert(entry.path().filename().string());
  EXPECT_EQ(top, std::set<std::string>{"inner"});
}

}  // namespace
}  // namespace velmora
