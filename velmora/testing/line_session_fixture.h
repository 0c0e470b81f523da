#pragma once
// Whole Velmora runs on a test machine in a scratch directory, with a scripted far end on COM2 and
// keys typed at given moments of the (virtual) clock.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/testing/scratch_dir.h"
#include "platform/testing/scripted_line.h"
#include "platform/machine/machine.h"
#include "velmora/interpreter/program_entry.h"

namespace velmora::testing {

// Keys typed at given moments; exhausted once all are typed.
class TimedKeys final : public pc::KeySource {
public:
  TimedKeys& Type(pc::Ms at, std::string_view text) {
    for (char c : text) keys_.push_back({at, static_cast<std::uint8_t>(c), false});
    return *this;
  }
  TimedKeys& Extended(pc::Ms at, std::uint8_t scanCode) {
    keys_.push_back({at, scanCode, true});
    return *this;
  }
  void Gather(pc::Machine& m) override {
    while (!keys_.empty() && keys_.front().at <= m.Now()) {
      if (keys_.front().extended) {
        m.keyboard.PushExtended(keys_.front().code);
      } else {
        m.keyboard.Push(keys_.front().code);
      }
      keys_.pop_front();
    }
  }
  std::optional<pc::Ms> NextDue(pc::Ms) const override {
    if (keys_.empty()) return std::nullopt;
    return keys_.front().at;
  }
  bool Exhausted() const override { return keys_.empty(); }

private:
  struct Key {
    pc::Ms at;
    std::uint8_t code;
    bool extended;
  };
  std::deque<Key> keys_;
};

class LineSession : public pc::testing::ScratchDir {
protected:
  void SetUp() override {
    ScratchDir::SetUp();
    machine = pc::MakeTestMachine();
    line = &pc::AttachScriptedLine(*machine, 1);
    machine->AddSource(&keys);
    machine->keyboard.AddSource(&keys);
  }
  void TearDown() override {
    machine.reset();
    ScratchDir::TearDown();
  }

  // Runs the script as "velmora T"; returns the exit code.
  int Run(const std::string& script) {
    Put("T.VLM", script);
    machine->args = pc::ProgramArgs({"T"});
    try {
      ProgramEntry(*machine);
    } catch (const pc::ProgramExit& e) {
      return e.code;
    }
    return -1;
  }

  std::string Screen() const { return machine->console.ScreenText(); }

public:
  std::unique_ptr<pc::Machine> machine;
  pc::ScriptedLine* line = nullptr;
  TimedKeys keys;
};

}  // namespace velmora::testing
