#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/machine/machine.h"

namespace pc {
namespace {

// Installs a handler that notes its name and then, as DOS handlers do, puts back the one it found.
void Chain(Machine& m, std::vector<std::string>& log, const std::string& name) {
  auto previous = std::make_shared<ExitHandler>();
  *previous = m.exitChain.Install([&m, &log, name, previous] {
    log.push_back(name);
    m.exitChain.Install(*previous);
  });
}

int ExitCode(Machine& m, int code) {
  try {
    m.Exit(code);
  } catch (const ProgramExit& e) {
    return e.code;
  }
  return -1;
}

TEST(ExitChain, NewestFirstThenShutdownSteps) {
  auto m = MakeTestMachine();
  std::vector<std::string> log;
  m->AddShutdownStep([&] { log.push_back("screen"); });
  m->AddShutdownStep([&] { log.push_back("terminal"); });
  Chain(*m, log, "serial driver");
  Chain(*m, log, "velmora");
  EXPECT_EQ(ExitCode(*m, 1), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"velmora", "serial driver", "screen", "terminal"}));
  EXPECT_TRUE(m->exiting());
  log.clear();
  EXPECT_EQ(ExitCode(*m, 0), 0);  // a second end runs nothing again
  EXPECT_TRUE(log.empty());
}

TEST(ExitChain, AHandlerThatDoesNotReinstallEndsTheChain) {
  auto m = MakeTestMachine();
  std::vector<std::string> log;
  Chain(*m, log, "first");
  m->exitChain.Install([&] { log.push_back("selfish"); });
  EXPECT_EQ(ExitCode(*m, 0), 0);
  EXPECT_EQ(log, std::vector<std::string>{"selfish"});
}

TEST(ExitChain, AnEndInsideAHandlerDoesNotCutTheChainShort) {
  auto m = MakeTestMachine();
  std::vector<std::string> log;
  m->AddShutdownStep([&] { log.push_back("terminal"); });
  Chain(*m, log, "serial driver");
  auto previous = std::make_shared<ExitHandler>();
  *previous = m->exitChain.Install([&, previous] {
    log.push_back("velmora");
    m->exitChain.Install(*previous);
    m->Exit(2);  // e.g. a key read when no key can come any more
  });
  EXPECT_EQ(ExitCode(*m, 1), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"velmora", "serial driver", "terminal"}));
}

}  // namespace
}  // namespace pc
