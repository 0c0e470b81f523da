/*
 * Walks the send queue one line at a time; ArchiveLine drops the line when sentArchive is closed,
 * so callers need not check.
 */
#include "velmora/session/send_queue.h"

#include "velmora/session/session_state.h"

namespace velmora {

bool TakeQueueLine(SessionState& state, pc::Str255& line) {
  if (state.sendQueue.Eof()) return false;
  line = state.sendQueue.ReadLine();
  ++state.sendLinesRead;
  return true;
}

void ArchiveLine(SessionState& state, std::string_view line) {
  if (state.sentArchive.IsOpen()) state.sentArchive.WriteLine(line);
}

}  // namespace velmora
