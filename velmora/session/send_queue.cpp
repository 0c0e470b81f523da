#include "velmora/interpreter/script_runner.h"

namespace velmora {

// Placeholders until the send queue lands.
void ScriptRunner::CmdIfAdress() { ReportError("Befehl nicht verfuegbar: IFADRESS"); }
void ScriptRunner::CmdSendAdress() { ReportError("Befehl nicht verfuegbar: SENDADRESS"); }
void ScriptRunner::CmdSend() { ReportError("Befehl nicht verfuegbar: SEND"); }
void ScriptRunner::CmdSendLine() { ReportError("Befehl nicht verfuegbar: SENDLINE"); }
pc::Str255 ScriptRunner::ReadSendLine() {
  ReportError("SETNAME nicht aufgerufen");
  return {};
}

}  // namespace velmora
