#pragma once
// The one state object of a Velmora run: variables, line counter, GOSUB stack, the name files and
// the session log with their flags, the console and port modes, the received-text filter state.
// It is a SerialPort; its overrides of the three slots show and log the traffic.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/dos/text_file.h"
#include "platform/types/str255.h"
#include "textfilter/received_filter.h"
#include "velmora/interpreter/gosub_stack.h"
#include "velmora/serial/serial_port.h"

namespace velmora {

class ScriptRunner;

class ScriptState : public SerialPort {
public:
  static constexpr std::size_t kNameFileBuffer = 1024;

  explicit ScriptState(pc::Machine& machine);
  ~ScriptState() override;

  // Overrides of the port slots: local echo, display through the escape filter, logging.
  void SendChar(char c) override;
  void ReceiveChar(char& c, std::uint8_t& status) override;
  void SendString(std::string_view s) override;

  // Port set-up as SETUP runs it: portSetUp := true, then the port constructor.
  void SetUp(std::uint8_t index, std::uint8_t lineParams, std::uint8_t timeoutCount, bool bufferedChoice);

  void EchoLocal(char c);
  void FilterReceived(char c);

  // The run whose handlers may call back into the interpreter (ReportError from the MiniTerminal
  // paths); set by the run for its duration.
  ScriptRunner* runner = nullptr;

  pc::Str255 baseName;
  std::array<pc::Str255, 26> stringVars{};
  std::array<std::int16_t, 26> intVars{};
  std::uint16_t lineNumber = 0;
  std::unique_ptr<GosubStack> gosubStack;
  bool portSetUp = false;

  pc::TextFile nameLog;
  pc::TextFile sentArchive;
  pc::TextFile sendQueue;
  pc::TextFile namesFile;
  pc::TextFile sessionLog;
  bool buffersAllocated = false;  // the run allocated the four 1024-byte name-file buffers

  bool nameLogOpen = false;
  bool sendQueueOpen = false;
  bool namesOpen = false;
  bool sentArchiveOpen = false;
  std::uint16_t sendLinesRead = 0;
  bool sessionLogOpen = false;
  bool localEcho = false;
  bool trace = false;

  textfilter::FilterState receivedFilter;
};

}  // namespace velmora
