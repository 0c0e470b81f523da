#pragma once
// A Velmora state on a test machine, working in a fresh scratch directory; keys can be typed and
// the screen read back. The state goes before the directory does, so that its closing turn-over
// happens inside the scratch directory.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/testing/scratch_dir.h"
#include "platform/machine/machine.h"
#include "velmora/interpreter/script_state.h"

namespace velmora::testing {

class SessionTest : public pc::testing::ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    machine = pc::MakeTestMachine();
    state = std::make_unique<ScriptState>(*machine);
  }
  void TearDown() override {
    state.reset();
    machine.reset();
    ScratchDir::TearDown();
  }

  // Types a line and Enter.
  void TypeLine(std::string_view text) {
    for (char c : text) machine->keyboard.Push(static_cast<std::uint8_t>(c));
    machine->keyboard.Push(13);
  }

  // The screen rows, trailing blanks removed, one line each.
  std::string Screen() const { return machine->console.ScreenText(); }

  std::unique_ptr<pc::Machine> machine;
  std::unique_ptr<ScriptState> state;
};

}  // namespace velmora::testing
