/*
 * Sets up a session's state: failed writes of three output files are watched, and an unrecognised
 * terminal mode becomes kDos.
 */
#include "velmora/session/session_state.h"

#include "platform/machine/machine.h"
#include "velmora/session/file_trouble.h"

namespace velmora {

SessionState::SessionState(pc::Machine& machine) : SerialPort(machine) {
  for (pc::TextFile* file : {&sessionLog, &nameLog, &sentArchive}) WatchWrites(*this, *file);
  terminalMode = ParseTerminalMode(machine.environment.Get(kTerminalModeSetting)).value_or(TerminalMode::kDos);
}

}  // namespace velmora
