// SETNAME and CLOSEFILES: the name files of one user, opened and closed for the script.
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/name_files.h"

namespace velmora {

void ScriptRunner::CmdSetName() {
  const pc::Str255 name = ReadStringTerm();
  pc::Str255 failure;
  OpenNameFiles(state, name, &failure);
  if (!failure.empty()) ReportError(failure);
}

void ScriptRunner::CmdCloseFiles() {
  pc::Str255 failure;
  CloseNameFiles(state, &failure);
  if (!failure.empty()) ReportError(failure);
}

}  // namespace velmora
