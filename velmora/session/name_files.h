#pragma once
// The four name files of one user (.NAM nicknames, .LOG received texts, .SND send queue, .OLD
// archive), their opening and turn-over, the nickname lookup and the file-existence test.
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
// what is missing. A file that cannot be opened stays closed with its flag false.
void OpenNameFiles(SessionState& state, std::string_view name, pc::Str255* failure = nullptr);
// Closes the open name files and turns a used send queue over into .ALT and .AL2.
void CloseNameFiles(SessionState& state, pc::Str255* failure = nullptr);
// Resolves address (a nickname or an address with '@') through the names file, asking the user
// where it cannot; asks for a names file when none is open and for an address when it is empty.
void LookupAddress(SessionState& state, pc::Str255& address);

// One line of a names file: "nickname : value more words". The nickname comes back trimmed and
// upper-cased (a..z only), the value as its first word. False for a line without a colon.
bool ParseNameEntry(std::string_view line, pc::Str255& nickname, pc::Str255& value);

}  // namespace velmora
