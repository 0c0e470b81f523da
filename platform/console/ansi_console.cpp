#include "platform/console/ansi_console.h"

#include "platform/machine/machine.h"

namespace pc {

// Placeholder: plain characters only, until the escape interpreter lands.
void AnsiConsole::Write(std::string_view bytes) {
  for (char c : bytes) Put(static_cast<std::uint8_t>(c));
}

void AnsiConsole::Put(std::uint8_t byte) {
  std::uint8_t saved = machine_.console.textAttr();
  machine_.console.SetTextAttr(attribute_);
  machine_.console.WriteChar(static_cast<char>(byte));
  machine_.console.SetTextAttr(saved);
}

void AnsiConsole::Reset() { attribute_ = 0x07; state_ = 0; }

}  // namespace pc
