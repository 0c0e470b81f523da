#pragma once
// Velmora's program entry: usage line or banner, the one ScriptState, the run, the exit codes.

namespace pc {
class Machine;
}

namespace velmora {

class StatementGate;

void ProgramEntry(pc::Machine& machine);
// The same with a gate that the run asks before every statement (tools that run scripts unattended).
void ProgramEntryGated(pc::Machine& machine, StatementGate* gate);

}  // namespace velmora
