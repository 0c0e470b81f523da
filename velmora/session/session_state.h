#pragma once
// What the session services work on: the line (a SerialPort, whose slots the interpreter's state
// overrides to show and log the traffic), the four name files, the session log and the console
// mode of the MiniTerminal. A file that could not be opened stays closed (its IsOpen() says so).
// The interpreter's ScriptState is one of these.
#include <cstdint>
#include <set>
#include <string>

#include "platform/dos/text_file.h"
#include "platform/types/str255.h"
#include "velmora/serial/serial_port.h"
#include "velmora/session/live_file.h"
#include "velmora/session/terminal_mode.h"

namespace velmora {

class SessionState : public SerialPort {
public:
  static constexpr std::size_t kNameFileBuffer = 1024;

  // The files it writes tell their failed writes (see file_trouble.h).
  explicit SessionState(pc::Machine& machine);

  // Shows and logs a received character as ReceiveChar does, for one that was taken from the line
  // already (held back while it might have begun a transfer's start).
  virtual void ShowReceived(char c) { (void)c; }

  bool portSetUp = false;

  pc::Str255 baseName;
  pc::TextFile nameLog;
  pc::TextFile sentArchive;
  pc::TextFile sendQueue;
  pc::TextFile namesFile;
  pc::TextFile sessionLog;
  // What the session log was given is on disk within a frame, for whoever watches it.
  LiveFile liveSessionLog{machine(), sessionLog};

  std::uint16_t sendLinesRead = 0;
  bool localEcho = false;
  // PC_TERMINAL_MODE of the program's environment (dos when unset or unknown).
  TerminalMode terminalMode = TerminalMode::kDos;
  // Files that could not be created or written, each reported once; any makes the exit code 1.
  std::set<std::string, std::less<>> troubledFiles;
};

}  // namespace velmora
