// The send-queue commands: READSND, IFADRESS, SENDADRESS, SEND and SENDLINE walk the .SND queue
// forwards and copy every line they take (READSND excepted) into the .OLD archive.
#include <string>

#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/serial/port_guard.h"
#include "velmora/serial/serial_driver.h"
#include "velmora/session/name_files.h"

namespace velmora {

namespace {

constexpr std::string_view kNotOpen = "SETNAME nicht aufgerufen";
// One drain between two sent lines takes at most what the receive ring holds, so a far end that
// never stops talking cannot hold SEND up for ever.
constexpr int kDrainLimit = 60000;

bool StartsWithEndMarker(std::string_view line) { return line.substr(0, 3) == "@@@"; }

// The next line of the queue; false at its end (nothing read then).
bool TakeLine(ScriptState& state, pc::Str255& line) {
  if (state.sendQueue.Eof()) return false;
  line = state.sendQueue.ReadLine();
  ++state.sendLinesRead;
  return true;
}

void Archive(ScriptState& state, std::string_view line) {
  if (state.sentArchiveOpen) state.sentArchive.WriteLine(line);
}

// Shows and logs what came back while a line went out. In buffered mode the ring says what is
// waiting; the BIOS cannot say, so there the drain ends at the first receive time-out.
void DrainReceived(ScriptState& state) {
  char c = 0;
  std::uint8_t status = 0;
  for (int taken = 0; taken < kDrainLimit; ++taken) {
    if (state.buffered && !DataAvailable()) return;
    state.ReceiveChar(c, status);
    if ((status & 0x80) != 0) return;
  }
}

}  // namespace

pc::Str255 ScriptRunner::ReadSendLine() {
  if (!state.sendQueueOpen) {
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
  if (!state.sendQueueOpen) ReportError(kNotOpen);
  pc::Str255 line;
  while (state.sendQueueOpen && !found && TakeLine(state, line)) {
    if (!(line.view() == "@@@" && state.sendLinesRead == 1)) Archive(state, line);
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
  if (!state.sendQueueOpen) {
    ReportError(kNotOpen);
    return;
  }
  pc::Str255 line;
  while (TakeLine(state, line)) {
    Archive(state, line);
    if (StartsWithEndMarker(line)) return;
    // Built outside the 255-character text so that a full line keeps its carriage return.
    state.SendString(line.str() + "^M");
    DrainReceived(state);
  }
}

void ScriptRunner::CmdSendLine() {
  if (!PortReady(*this)) return;
  if (!state.sendQueueOpen) {
    ReportError(kNotOpen);
    return;
  }
  pc::Str255 line;
  if (!TakeLine(state, line)) {
    ReportError("Keine Zeile zum Senden");
    return;
  }
  Archive(state, line);
  state.SendString(line);
}

}  // namespace velmora
