// TERMINAL: hands the line to the user, as an error does, with the given text as the message.
#include "velmora/interpreter/script_runner.h"

namespace velmora {

void ScriptRunner::CmdTerminal() { ReportError(ReadStringTerm()); }

}  // namespace velmora
