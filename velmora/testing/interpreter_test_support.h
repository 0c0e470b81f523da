#pragma once
// Test helpers for the interpreter: a fresh machine on the virtual clock in a scratch directory,
// a state and a runner to call handlers on directly, the whole program run on a script file, the
// screen read back, and F9 (go on) typed into the MiniTerminals that errors open.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/testing/scratch_dir.h"
#include "platform/machine/machine.h"
#include "velmora/interpreter/program_entry.h"
#include "velmora/interpreter/script_runner.h"
#include "velmora/testing/script_sandbox.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/serial/serial_driver.h"

namespace velmora::testing {

// Runs f; the exit code when it ended the program, -1 when it returned.
template <typename F>
int ExitCodeOf(F&& f) {
  try {
    f();
  } catch (const pc::ProgramExit& e) {
    return e.code;
  }
  return -1;
}

// The 25 screen rows, trailing blanks removed, one per line.
inline std::string ScreenText(const pc::Machine& m) { return m.console.ScreenText(); }

class InterpreterTest : public pc::testing::ScratchDir {
protected:
  // A state and runner for calling handlers directly; goOn > 0 makes errors go on (as after
  // SETUP, with F9 typed in the MiniTerminal) that many times.
  void MakeRunner(int goOn = 0) {
    runner.reset();
    state.reset();
    keys.reset();
    machine = pc::MakeTestMachine();
    InitDriver(*machine);
    state = std::make_unique<ScriptState>(*machine);
    runner = std::make_unique<ScriptRunner>(*machine, *state);
    if (goOn > 0) {
      state->portSetUp = true;
      GoOn(goOn);
    }
  }
  // Runs the script T.VLM holding text on the runner (MakeRunner first); the exit code, or -1
  // when the run ended normally.
  int RunScript(const std::string& text) {
    Put("T.VLM", text);
    return ExitCodeOf([&] { runner->Run("T"); });
  }
  // Runs the program on T.VLM holding text; the exit code.
  int RunProgram(const std::string& text, std::vector<std::string> params = {"T"}) {
    Put(params[0] + ".VLM", text);
    machine->args = pc::ProgramArgs(std::move(params));
    return ExitCodeOf([&] { ProgramEntry(*machine); });
  }
  // Types F9 (go on) in the next count MiniTerminals that errors open.
  void GoOn(int count) {
    keys = std::make_unique<WaitingKeys>(std::vector<std::uint16_t>(count, ExtendedKey(pc::scan::kF9)));
    machine->AddSource(keys.get());
    machine->keyboard.AddSource(keys.get());
  }
  std::string Screen() const { return ScreenText(*machine); }
  bool ScreenHas(const std::string& text) const { return Screen().find(text) != std::string::npos; }

  std::unique_ptr<pc::Machine> machine = pc::MakeTestMachine();
  std::unique_ptr<WaitingKeys> keys;
  std::unique_ptr<ScriptState> state;
  std::unique_ptr<ScriptRunner> runner;
};

}  // namespace velmora::testing
