/*
 * Answers the six port commands with an error that names the command word, and forwards
 * ScriptState's sending and receiving to its SerialPort base. Local echo, the received-text filter
 * and the scroll step have empty bodies.
 */
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"

namespace velmora {

// Placeholders until the port commands land: each reports that it is not available.
namespace {
void NotAvailable(ScriptRunner& r) { r.ReportError("Befehl nicht verfuegbar: " + r.commandWord.str()); }
}  // namespace

void ScriptRunner::CmdSetup() { NotAvailable(*this); }
void ScriptRunner::CmdWrite() { NotAvailable(*this); }
void ScriptRunner::CmdWaitFor() { NotAvailable(*this); }
void ScriptRunner::CmdWriteWait() { NotAvailable(*this); }
void ScriptRunner::CmdReceive() { NotAvailable(*this); }
void ScriptRunner::CmdSearch() { NotAvailable(*this); }

void ScriptState::SetUp(std::uint8_t index, std::uint8_t lineParams, std::uint8_t timeoutCount,
                        bool bufferedChoice) {
  // The flag is set before SetUpPort, so it already holds while the port is being set up.
  portSetUp = true;
  SetUpPort(index, lineParams, timeoutCount, bufferedChoice);
}
// The SerialPort:: prefix is needed: an unqualified call would be virtual and call this function
// again.
void ScriptState::SendChar(char c) { SerialPort::SendChar(c); }
void ScriptState::ReceiveChar(char& c, std::uint8_t& status) { SerialPort::ReceiveChar(c, status); }
void ScriptState::SendString(std::string_view s) { SerialPort::SendString(s); }
void ScriptState::EchoLocal(char) {}
void ScriptState::FilterReceived(char) {}
void ScriptState::ScrollRegionStep(int) {}

}  // namespace velmora
