#pragma once
// A file Velmora writes (the session log, the name files, the queue archive, the journal) that
// cannot be created or written is said at once in red, once per file, in the words the converters
// use; the script goes on, and the program ends with exit code 1 instead of 0.
#include <string_view>

#include "platform/dos/file_messages.h"
#include "platform/dos/text_file.h"

namespace velmora {

class SessionState;

using pc::file_message::kCannotCreate;
using pc::file_message::kWriteFailed;

// Shows name + what unless that file was reported before, and marks the run as troubled.
void ReportFileTrouble(SessionState& state, std::string_view name, std::string_view what);
// Makes a failed write of the file report itself as kWriteFailed.
void WatchWrites(SessionState& state, pc::TextFile& file);

}  // namespace velmora
