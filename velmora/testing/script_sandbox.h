#pragma once
// Running a script that nobody vouches for, unattended: a key source that types only while the
// program waits (so errors' MiniTerminals get answers but the run loop is not interrupted), and a
// whole program run on a script text with a bound on the statements executed. Used by the fuzz
// target and the regression tests of what it found.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/console/keyboard.h"
#include "velmora/interpreter/script_runner.h"

namespace pc {
class Machine;
}

namespace velmora {

// Types its keys one at a time, each when the program's clock has moved since it last looked.
// A code above 0xFF is an extended key (0, then the low byte as scan code).
class WaitingKeys : public pc::KeySource {
public:
  explicit WaitingKeys(std::vector<std::uint16_t> keys) : keys_(std::move(keys)) {}
  void Gather(pc::Machine& machine) override;
  std::optional<pc::Ms> NextDue(pc::Ms now) const override;
  bool Exhausted() const override { return next_ >= keys_.size(); }

private:
  std::vector<std::uint16_t> keys_;
  std::size_t next_ = 0;
  pc::Ms lastSeen_ = 0;
};

// Admits a fixed number of statements, then ends the run.
class StatementBudget : public StatementGate {
public:
  explicit StatementBudget(std::uint64_t statements) : left_(statements) {}
  bool Admit() override {
    if (left_ == 0) return false;
    --left_;
    return true;
  }

private:
  std::uint64_t left_;
};

inline constexpr std::uint16_t ExtendedKey(std::uint8_t scan) { return static_cast<std::uint16_t>(0x100 | scan); }

// Writes text as "SANDBOX.VLM" in the current directory and runs the program on it with the
// parameters SANDBOX and AB; the exit code. The run stops after statementBudget statements.
int RunScriptText(pc::Machine& machine, std::string_view text, std::uint64_t statementBudget);

}  // namespace velmora
