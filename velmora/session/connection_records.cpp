#include "velmora/interpreter/script_runner.h"

namespace velmora {

// Placeholder until the connection journal lands.
void ScriptRunner::CmdConnection() { ReportError("Befehl nicht verfuegbar: CONNECTION"); }

}  // namespace velmora
