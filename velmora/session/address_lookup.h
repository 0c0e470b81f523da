#pragma once
// The nickname lookup over the names file (.NAM) of the open set (name_files.h), with the
// prompts for a names file and an address where the file cannot answer.
#include <string_view>

#include "platform/types/str255.h"

namespace velmora {

class SessionState;

// Resolves address (a nickname or an address with '@') through the names file, asking the user
// where it cannot; asks for a names file when none is open and for an address when it is empty.
void LookupAddress(SessionState& state, pc::Str255& address);

// One line of a names file: "nickname : value more words". The nickname comes back trimmed and
// upper-cased (a..z only), the value as its first word. False for a line without a colon.
bool ParseNameEntry(std::string_view line, pc::Str255& nickname, pc::Str255& value);

}  // namespace velmora
