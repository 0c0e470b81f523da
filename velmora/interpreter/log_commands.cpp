// LOGALL: opens, continues or closes the session log.
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/session_log.h"

namespace velmora {

// NEW starts an empty log, OLD appends after a separator, CLOSE closes it, any other word appends.
void ScriptRunner::CmdLogAll() {
  pc::Str255 word = UpCaseCopy(NextWord());
  if (word == "CLOSE") {
    CloseSessionLog(state);
  } else if (word == "NEW") {
    OpenSessionLog(state, SessionLogStart::Fresh);
  } else if (word == "OLD") {
    OpenSessionLog(state, SessionLogStart::MarkedNew);
  } else {
    OpenSessionLog(state, SessionLogStart::Append);
  }
}

}  // namespace velmora
