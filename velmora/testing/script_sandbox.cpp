/*
 * Runs a script text as a whole program, with keys paced by the machine's clock and a bound on
 * statements. RunScriptText turns a ProgramExit into its return value.
 */
#include "velmora/testing/script_sandbox.h"

#include "platform/dos/byte_file.h"
#include "platform/machine/machine.h"
#include "velmora/interpreter/program_entry.h"

namespace velmora {

void WaitingKeys::Gather(pc::Machine& machine) {
  if (next_ < keys_.size() && machine.Now() > lastSeen_) {
    std::uint16_t key = keys_[next_++];
    // 0x143 is above 0xFF, so the cast drops the 1 and passes scan code 0x43.
    if (key > 0xFF) {
      machine.keyboard.PushExtended(static_cast<std::uint8_t>(key));
    } else {
      machine.keyboard.Push(static_cast<std::uint8_t>(key));
    }
  }
  lastSeen_ = machine.Now();
}

std::optional<pc::Ms> WaitingKeys::NextDue(pc::Ms now) const {
  if (next_ >= keys_.size()) return std::nullopt;
  // Gather needs a time strictly later than the last one seen.
  return now + 1;
}

int RunScriptText(pc::Machine& machine, std::string_view text, std::uint64_t statementBudget) {
  {
    pc::ByteFile file;
    file.Create("SANDBOX.VLM");
    file.Write(text.data(), text.size());
  }
  machine.args = pc::ProgramArgs({"SANDBOX", "AB"});
  try {
    StatementBudget budget(statementBudget);
    ProgramEntryGated(machine, &budget);
  } catch (const pc::ProgramExit& e) {
    return e.code;
  }
  return 0;
}

}  // namespace velmora
