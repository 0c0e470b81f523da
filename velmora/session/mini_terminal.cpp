#include "velmora/session/mini_terminal.h"

#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"

namespace velmora {

// Placeholder until the MiniTerminal lands: the user "ends" at once.
bool MiniTerminal(ScriptState&) { return false; }
void ShowHelpLine(ScriptState&) {}
void SendFile(ScriptState&, std::string_view) {}
void ScriptRunner::CmdTerminal() { ReportError(ReadStringTerm()); }

}  // namespace velmora
