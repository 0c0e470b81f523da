#pragma once
// The four name files of one user (.NAM nicknames, .LOG received texts, .SND send queue, .OLD
// archive), their opening and turn-over and the file-existence test; the nickname lookup over
// the names file is address_lookup.h.
//
// Opening and closing can meet file trouble (a name that is a directory, a turn-over rename that
// fails). They never lose the queue: they stop where the trouble is and describe it. With a
// `failure` text given, the description is put there for the caller to report; without one it is
// shown on the console (the state's destruction and the lookup prompts have no caller to report).
#include <string_view>

#include "platform/types/str255.h"

namespace velmora {

class SessionState;

// A directory entry of that name exists (any attributes, directories included).
bool FileExists(std::string_view name);
// Closes any open set, then opens name.LOG, .OLD (appending), .SND and .NAM (reading), creating
// what is missing. A file that cannot be opened stays closed.
void OpenNameFiles(SessionState& state, std::string_view name, pc::Str255* failure = nullptr);
// Closes the open name files and turns a used send queue over into .ALT and .AL2.
void CloseNameFiles(SessionState& state, pc::Str255* failure = nullptr);

}  // namespace velmora
