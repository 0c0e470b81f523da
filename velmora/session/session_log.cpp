#include "velmora/session/session_log.h"

#include <string_view>

#include "velmora/session/name_files.h"
#include "velmora/session/session_state.h"

namespace velmora {

namespace {

constexpr std::string_view kSessionLogName = "VELMORA.LOG";
constexpr std::string_view kNewSessionSeparator = "\r\n--------  New Session  --------\r\n\r\n";

}  // namespace

void CloseSessionLog(SessionState& s) {
  if (!s.sessionLogOpen) return;
  s.sessionLog.Close();
  s.sessionLogOpen = false;
}

void OpenSessionLog(SessionState& s, SessionLogStart start) {
  bool wasOpen = s.sessionLogOpen;
  CloseSessionLog(s);
  if (FileExists(kSessionLogName) && (wasOpen || start != SessionLogStart::Fresh)) {
    s.sessionLog.Append(kSessionLogName);
    if (start == SessionLogStart::MarkedNew) s.sessionLog.Write(kNewSessionSeparator);
  } else {
    s.sessionLog.Create(kSessionLogName);
  }
  s.sessionLogOpen = true;
}

}  // namespace velmora
