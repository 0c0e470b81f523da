#pragma once
// Velmora's program entry: usage line or banner, the one ScriptState, the run, the exit codes.
#include <cstdint>

namespace pc {
class Machine;
}

namespace velmora {

void ProgramEntry(pc::Machine& machine);
// The same with a bound on the statements the run executes (0: none), for unattended tools.
void ProgramEntryWithBudget(pc::Machine& machine, std::uint64_t statementBudget);

}  // namespace velmora
