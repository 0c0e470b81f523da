/*
 * Opens and closes the session log, choosing between appending and creating from the start word,
 * the file on disk and whether the log was open.
 */
#include "velmora/session/session_log.h"

#include <string_view>

#include "velmora/session/file_trouble.h"
#include "velmora/session/name_files.h"
#include "velmora/session/session_state.h"

namespace velmora {

namespace {

constexpr std::string_view kSessionLogName = "VELMORA.LOG";
constexpr std::string_view kNewSessionSeparator = "\r\n--------  New Session  --------\r\n\r\n";

}  // namespace

void CloseSessionLog(SessionState& s) {
  s.sessionLog.Close();
}

void OpenSessionLog(SessionState& s, SessionLogStart start) {
  // Taken before the close below, which would leave it false: Fresh on an open log then appends
  // instead of emptying it.
  bool wasOpen = s.sessionLog.IsOpen();
  CloseSessionLog(s);
  bool opened = false;
  if (FileExists(kSessionLogName) && (wasOpen || start != SessionLogStart::Fresh)) {
    opened = s.sessionLog.Append(kSessionLogName);
    if (opened && start == SessionLogStart::MarkedNew) s.sessionLog.Write(kNewSessionSeparator);
  } else {
    opened = s.sessionLog.Create(kSessionLogName);
  }
  if (!opened) ReportFileTrouble(s, kSessionLogName, kCannotCreate);
}

}  // namespace velmora
