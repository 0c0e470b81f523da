#pragma once
// The four name files of one user (.NAM nicknames, .LOG received texts, .SND send queue, .OLD
// archive), their opening and turn-over, the nickname lookup and the file-existence test.
#include <string_view>

#include "platform/types/str255.h"

namespace velmora {

class ScriptState;

// A directory entry of that name exists (any attributes).
bool FileExists(std::string_view name);
// Closes any open set, then opens name.LOG, .OLD (appending), .SND and .NAM (reading).
void OpenNameFiles(ScriptState& state, std::string_view name);
// Closes the open name files and turns the send queue over into .ALT and .AL2.
void CloseNameFiles(ScriptState& state);
// Resolves address (a nickname or an address with '@') through the names file, asking the user
// where it cannot; asks for a names file when none is open and for an address when it is empty.
void LookupAddress(ScriptState& state, pc::Str255& address);

}  // namespace velmora
