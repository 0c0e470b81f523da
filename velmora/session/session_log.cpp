#include "velmora/interpreter/script_runner.h"

namespace velmora {

// Placeholder until the session log lands.
void ScriptRunner::CmdLogAll() { ReportError("Befehl nicht verfuegbar: LOGALL"); }

}  // namespace velmora
