// LOGALL: the session log "VELMORA.LOG", a raw record of the traffic.
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/file_trouble.h"
#include "velmora/session/name_files.h"

namespace velmora {

namespace {

constexpr std::string_view kSessionLogName = "VELMORA.LOG";
constexpr std::string_view kNewSessionSeparator = "\r\n--------  New Session  --------\r\n\r\n";

void CloseSessionLog(ScriptState& s) {
  if (!s.sessionLogOpen) return;
  s.sessionLog.Close();
  s.sessionLogOpen = false;
}

}  // namespace

// An opening word while the log is open closes it (writing out what it holds) and goes on
// appending to it: a LOGALL NEW that runs again (a script restarted by RETURN) never empties a
// log that already holds the session.
void ScriptRunner::CmdLogAll() {
  pc::Str255 word = UpCaseCopy(NextWord());
  if (word == "CLOSE") {
    CloseSessionLog(state);
    return;
  }
  bool wasOpen = state.sessionLogOpen;
  CloseSessionLog(state);
  bool exists = FileExists(kSessionLogName);
  bool opened = false;
  if (exists && (wasOpen || word != "NEW")) {
    opened = state.sessionLog.Append(kSessionLogName);
    if (opened && word == "OLD") state.sessionLog.Write(kNewSessionSeparator);
  } else {
    opened = state.sessionLog.Create(kSessionLogName);
  }
  if (!opened) ReportFileTrouble(state, kSessionLogName, kCannotCreate);
  state.sessionLogOpen = true;
}

}  // namespace velmora
