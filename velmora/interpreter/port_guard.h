#pragma once
// Commands that use the line need a SETUP first: before it, nothing has set the port up, so such
// a command is reported (which, before SETUP, ends the program with exit code 1).
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"

namespace velmora {

inline bool PortReady(ScriptRunner& runner) {
  if (runner.state.portSetUp) return true;
  runner.ReportError("Kein SETUP vor " + runner.statement.commandWord.str());
  return false;
}

}  // namespace velmora
