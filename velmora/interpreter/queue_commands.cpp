// The send-queue commands: READSND, IFADRESS, SENDADRESS, SEND and SENDLINE walk the .SND queue
// forwards and copy every line they take (READSND excepted) into the .OLD archive.
#include <string>

#include "velmora/interpreter/port_guard.h"
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/address_lookup.h"
#include "velmora/session/name_files.h"
#include "velmora/session/send_queue.h"

namespace velmora {

namespace {

constexpr std::string_view kNotOpen = "SETNAME nicht aufgerufen";

bool StartsWithEndMarker(std::string_view line) { return line.substr(0, 3) == "@@@"; }

}  // namespace

pc::Str255 ScriptRunner::ReadSendLine() {
  if (!state.sendQueue.IsOpen()) {
    ReportError(kNotOpen);
    return {};
  }
  ++state.sendLinesRead;
  if (state.sendQueue.Eof()) return {};
  return state.sendQueue.ReadLine();
}

void ScriptRunner::CmdIfAdress() {
  currentAddress.Clear();
  bool found = false;
  if (!state.sendQueue.IsOpen()) ReportError(kNotOpen);
  pc::Str255 line;
  while (state.sendQueue.IsOpen() && !found && TakeQueueLine(state, line)) {
    if (!(line.view() == "@@@" && state.sendLinesRead == 1)) ArchiveLine(state, line);
    if (!line.empty() && line[0] == ':') {
      currentAddress = line.view().substr(1);
      LookupAddress(state, currentAddress);
      found = true;
    }
  }
  const pc::Str255 label = NextWord();
  if (found) GotoLabel(label);
}

// The three commands that send need a SETUP first, like the port commands.
void ScriptRunner::CmdSendAdress() {
  if (!PortReady(*this)) return;
  const pc::Str255 address = currentAddress;
  currentAddress.Clear();
  if (address.empty()) {
    ReportError("Keine Adresse mehr da");
    return;
  }
  state.SendString(address);
}

void ScriptRunner::CmdSend() {
  if (!PortReady(*this)) return;
  if (!state.sendQueue.IsOpen()) {
    ReportError(kNotOpen);
    return;
  }
  pc::Str255 line;
  while (TakeQueueLine(state, line)) {
    ArchiveLine(state, line);
    if (StartsWithEndMarker(line)) return;
    // Built outside the 255-character text so that a full line keeps its carriage return.
    state.SendString(line.str() + "^M");
    state.DrainAfterSend();
  }
}

void ScriptRunner::CmdSendLine() {
  if (!PortReady(*this)) return;
  if (!state.sendQueue.IsOpen()) {
    ReportError(kNotOpen);
    return;
  }
  pc::Str255 line;
  if (!TakeQueueLine(state, line)) {
    ReportError("Keine Zeile zum Senden");
    return;
  }
  ArchiveLine(state, line);
  state.SendString(line);
}

}  // namespace velmora
