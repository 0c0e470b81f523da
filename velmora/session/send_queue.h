#pragma once
// The send queue as the commands walk it: forwards, one line at a time, every line taken copied
// into the .OLD archive by the caller that wants it there.
#include <string_view>

#include "platform/types/str255.h"

namespace velmora {

class SessionState;

// The next line of the queue, counted in sendLinesRead; false at its end (nothing read then).
bool TakeQueueLine(SessionState& state, pc::Str255& line);
// Appends the line to the .OLD archive when it is open.
void ArchiveLine(SessionState& state, std::string_view line);

}  // namespace velmora
