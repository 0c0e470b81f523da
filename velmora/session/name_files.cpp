#include "velmora/session/name_files.h"

#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"

namespace velmora {

// Placeholders until the name files land.
bool FileExists(std::string_view) { return false; }
void OpenNameFiles(ScriptState&, std::string_view) {}
void CloseNameFiles(ScriptState&) {}
void LookupAddress(ScriptState&, pc::Str255&) {}
void ScriptRunner::CmdSetName() { ReportError("Befehl nicht verfuegbar: SETNAME"); }
void ScriptRunner::CmdCloseFiles() { ReportError("Befehl nicht verfuegbar: CLOSEFILES"); }

}  // namespace velmora
