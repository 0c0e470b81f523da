/*
 * Turns the port's character operations into single-byte driver calls and sends strings through
 * the virtual SendChar.
 */
#include "velmora/serial/serial_port.h"

#include "platform/types/ascii_case.h"
#include "velmora/serial/serial_driver.h"

namespace velmora {

void SerialPort::SetUpPort(std::uint8_t index, std::uint8_t lineParams, std::uint8_t timeoutCount,
                           bool bufferedChoice) {
  portIndex = index;
  InitPort(*this, index, lineParams, bufferedChoice);
  timeout = timeoutCount;
}

void SerialPort::SendChar(char c) { SendByte(*this, static_cast<std::uint8_t>(c)); }

void SerialPort::ReceiveChar(char& c, std::uint8_t& status) {
  // Starts from the caller's character, so that c keeps its value when a time-out delivers
  // nothing.
  std::uint8_t b = static_cast<std::uint8_t>(c);
  status = ReceiveByte(*this, b);
  c = static_cast<char>(b);
}

// The caret notation: "^x" sends x's code (a..z upper-cased) minus 64, modulo 256.
void SerialPort::SendString(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A caret at the very end has no follower and is sent as itself. "^1" gives 49 - 64 = -15,
    // sent as 241.
    if (s[i] == '^' && i + 1 < s.size()) {
      char next = s[++i];
      SendChar(static_cast<char>(static_cast<std::uint8_t>(pc::UpCaseAscii(next)) - 64));
    } else {
      SendChar(s[i]);
    }
  }
}

}  // namespace velmora
