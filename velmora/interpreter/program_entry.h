#pragma once
// Velmora's program entry: usage line or banner, the one ScriptState, the run, the exit codes.
namespace pc {
class Machine;
}

namespace velmora {

void ProgramEntry(pc::Machine& machine);

}  // namespace velmora
