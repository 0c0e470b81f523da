#pragma once
// The session log "VELMORA.LOG": a raw record of the traffic.

namespace velmora {

class SessionState;

enum class SessionLogStart {
  Append,     // go on appending to an existing log
  Fresh,      // start an empty log, unless one is open (a re-run never empties the session's log)
  MarkedNew,  // append after a "New Session" separator line
};

// Closes an open log first (writing out what it holds), then opens it as start says; a missing
// log is created in every case.
void OpenSessionLog(SessionState& state, SessionLogStart start);
void CloseSessionLog(SessionState& state);

}  // namespace velmora
