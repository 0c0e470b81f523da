// CONNECTION ESTABLISHED keeps the start of a connection; CONNECTION CLOSED writes its journal line.
#include "platform/dos/dos_clock.h"
#include "velmora/interpreter/script_runner.h"
#include "velmora/session/connection_journal.h"

namespace velmora {

void ScriptRunner::CmdConnection() {
  pc::Str255 word = NextWord();
  UpCaseInPlace(word);
  if (word.view() == "ESTABLISHED") {
    KeepConnectionStart(pc::GetDateTime(machine));
  } else if (word.view() == "CLOSED") {
    RecordConnection(machine);
  } else {
    ReportError("ESTABLISHED or CLOSED expected");
  }
}

}  // namespace velmora
