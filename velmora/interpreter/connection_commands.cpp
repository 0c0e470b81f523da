// CONNECTION ESTABLISHED keeps the start of a connection; CONNECTION CLOSED writes its journal line.
#include "platform/dos/dos_clock.h"
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/connection_journal.h"
#include "velmora/session/connection_records.h"

namespace velmora {

void ScriptRunner::CmdConnection() {
  pc::Str255 word = NextWord();
  UpCaseInPlace(word);
  if (word.view() == "ESTABLISHED") {
    KeepConnectionStart(state, pc::GetDateTime(machine));
  } else if (word.view() == "CLOSED") {
    RecordConnection(state, machine);
  } else {
    ReportError("ESTABLISHED or CLOSED expected");
  }
}

}  // namespace velmora
