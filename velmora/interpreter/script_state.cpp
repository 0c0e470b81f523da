#include "velmora/interpreter/script_state.h"

#include "platform/machine/machine.h"
#include "velmora/session/name_files.h"

namespace velmora {

// The port part is left to SETUP; everything else starts as a new run expects it.
ScriptState::ScriptState(pc::Machine& machine)
    : SessionState(machine), gosubStack(std::make_unique<GosubStack>()) {}

// Files are closed before their buffers go, and the session log last of the files.
ScriptState::~ScriptState() {
  gosubStack.reset();
  CloseFiles();
  machine_.standardOutput.Flush();
}

void ScriptState::CloseFiles() {
  CloseNameFiles(*this);
  sessionLog.Close();
}

}  // namespace velmora
