/*
 * Puts the three files that a session writes to under WatchWrites from the start.
 */
#include "velmora/session/session_state.h"

#include "velmora/session/file_trouble.h"

namespace velmora {

SessionState::SessionState(pc::Machine& machine) : SerialPort(machine) {
  for (pc::TextFile* file : {&sessionLog, &nameLog, &sentArchive}) WatchWrites(*this, *file);
}

}  // namespace velmora
