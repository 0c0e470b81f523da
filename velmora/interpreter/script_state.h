#pragma once
// The one state object of a Velmora run: the session's line and files (its SessionState part),
// variables, line counter, GOSUB stack, the trace mode and the received-text filter state. Its
// overrides of the three port slots show and log the traffic.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/types/str255.h"
#include "textfilter/received_filter.h"
#include "velmora/interpreter/gosub_stack.h"
#include "velmora/session/session_state.h"

namespace velmora {

class ScriptState : public SessionState {
public:
  explicit ScriptState(pc::Machine& machine);
  ~ScriptState() override;

  // Overrides of the port slots: local echo, display through the escape filter, logging
  // (script_state_port.cpp).
  void SendChar(char c) override;
  void ReceiveChar(char& c, std::uint8_t& status) override;
  void ShowReceived(char c) override;
  void SendString(std::string_view s) override;

  // Port set-up as SETUP runs it: portSetUp := true, then the port constructor.
  void SetUp(std::uint8_t index, std::uint8_t lineParams, std::uint8_t timeoutCount, bool bufferedChoice);

  // Closes the name files (turning a used queue over) and the session log.
  void CloseFiles();

  void EchoLocal(char c);
  void FilterReceived(char c);


  std::array<pc::Str255, 26> stringVars{};
  std::array<std::int16_t, 26> intVars{};
  std::uint16_t lineNumber = 0;
  std::unique_ptr<GosubStack> gosubStack;
  bool trace = false;

  textfilter::FilterState receivedFilter;
};

}  // namespace velmora
