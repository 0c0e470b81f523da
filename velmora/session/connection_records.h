#pragma once
// The connection records on disk: the start of a connection kept in "LASTCONN.DAT" and, at its
// end, the line appended to "CONNECTS.DAT" (its fields are connection_journal.h's).
#include "platform/machine/clock.h"

namespace pc {
class Machine;
}

namespace velmora {

class SessionState;

// Keeps the start of a connection in "LASTCONN.DAT". A file that cannot be written is reported
// to the state (file_trouble.h), as by RecordConnection.
void KeepConnectionStart(SessionState& state, const pc::DateTime& now);
// Takes the kept start back (the file goes) and appends the connection's line to "CONNECTS.DAT".
void RecordConnection(SessionState& state, pc::Machine& machine);

}  // namespace velmora
