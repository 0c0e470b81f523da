// The ScriptState's overrides of the port slots: every received character is shown on standard
// output through the escape filter and written raw into the session log, every string sent is
// marked in the log, and in half duplex every character sent is shown and logged locally.
#include "platform/machine/machine.h"
#include "velmora/interpreter/script_state.h"
#include "textfilter/received_filter.h"

namespace velmora {

namespace {

constexpr int kColorLocalEcho = 2;
constexpr int kColorReceived = 14;
// Received text is shown on standard output, where the ANSI console carries out what the far end
// asked for, scrolling regions included.
class StandardOutputSink final : public textfilter::FilterSink {
public:
  explicit StandardOutputSink(pc::StandardOutput& out) : out_(out) {}
  void Show(std::string_view bytes) override { out_.Write(bytes); }

private:
  pc::StandardOutput& out_;
};

constexpr textfilter::FilterOptions kReceivedTextOptions{};

}  // namespace

void ScriptState::SetUp(std::uint8_t index, std::uint8_t lineParams, std::uint8_t timeoutCount,
                        bool bufferedChoice) {
  portSetUp = true;
  SetUpPort(index, lineParams, timeoutCount, bufferedChoice);
}

void ScriptState::SendString(std::string_view s) {
  if (sessionLog.IsOpen()) {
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
  if (status & 0x80) {
    machine_.console.SetTextColor(kColorReceived);
    return;
  }
  ShowReceived(c);
}

void ScriptState::ShowReceived(char c) {
  machine_.console.SetTextColor(kColorReceived);
  FilterReceived(c);
  if (sessionLog.IsOpen()) sessionLog.Write(std::string_view(&c, 1));
}

void ScriptState::EchoLocal(char c) {
  machine_.console.WriteChar(c);
  if (sessionLog.IsOpen()) sessionLog.Write(std::string_view(&c, 1));
}

void ScriptState::FilterReceived(char c) {
  StandardOutputSink sink(machine_.standardOutput);
  textfilter::FilterReceivedChar(receivedFilter, c, kReceivedTextOptions, sink);
}

}  // namespace velmora
