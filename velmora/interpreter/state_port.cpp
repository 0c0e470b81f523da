// The ScriptState's overrides of the port slots: every received character is shown on standard
// output through the escape filter and written raw into the session log, every string sent is
// marked in the log, and in half duplex every character sent is shown and logged locally.
#include "platform/machine/machine.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/serial/received_filter.h"

namespace velmora {

namespace {

constexpr int kColorLocalEcho = 2;
constexpr int kColorReceived = 14;
constexpr int kRegionBottomRow = 22;

class StandardOutputSink final : public FilterSink {
public:
  explicit StandardOutputSink(ScriptState& state) : state_(state) {}
  void Show(std::string_view bytes) override { state_.machine().standardOutput.Write(bytes); }
  void RegionStep(int top) override { state_.ScrollRegionStep(top); }

private:
  ScriptState& state_;
};

}  // namespace

void ScriptState::SetUp(std::uint8_t index, std::uint8_t lineParams, std::uint8_t timeoutCount,
                        bool bufferedChoice) {
  portSetUp = true;
  SetUpPort(index, lineParams, timeoutCount, bufferedChoice);
}

void ScriptState::SendString(std::string_view s) {
  if (sessionLogOpen) {
    sessionLog.Write(">>>");
    sessionLog.Write(s);
    sessionLog.Write("<<<");
  }
  SerialPort::SendString(s);
}

void ScriptState::SendChar(char c) {
  SerialPort::SendChar(c);
  if (localEcho) {
    machine_.console.SetTextColor(kColorLocalEcho);
    EchoLocal(c);
  }
}

void ScriptState::ReceiveChar(char& c, std::uint8_t& status) {
  SerialPort::ReceiveChar(c, status);
  machine_.console.SetTextColor(kColorReceived);
  if (status & 0x80) return;
  FilterReceived(c);
  if (sessionLogOpen) sessionLog.Write(std::string_view(&c, 1));
}

void ScriptState::EchoLocal(char c) {
  machine_.console.WriteChar(c);
  if (sessionLogOpen) sessionLog.Write(std::string_view(&c, 1));
}

void ScriptState::FilterReceived(char c) {
  StandardOutputSink sink(*this);
  FilterReceivedChar({escapePending, inEscapeSequence, escapeMatch}, c, FilterUse::Velmora, sink);
}

// Rows 1 to 22 scroll up by one; the rows below keep their contents.
void ScriptState::ScrollRegionStep(int top) {
  pc::Console& console = machine_.console;
  int col = console.WhereX();
  int row = console.WhereY();
  console.GotoXY(1, 1);
  console.DeleteLine();
  console.GotoXY(top, kRegionBottomRow);
  console.InsertLine();
  console.GotoXY(col, row);
}

}  // namespace velmora
