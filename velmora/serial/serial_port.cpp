#include "velmora/serial/serial_port.h"

#include "velmora/serial/serial_driver.h"

namespace velmora {

// Placeholder until the line operations land.
void SerialPort::SetUpPort(std::uint8_t index, std::uint8_t lineParams, std::uint8_t timeoutCount,
                           bool bufferedChoice) {
  portIndex = index;
  InitPort(*this, index, lineParams, bufferedChoice);
  timeout = timeoutCount;
}
void SerialPort::SendChar(char c) { SendByte(*this, static_cast<std::uint8_t>(c)); }
void SerialPort::ReceiveChar(char& c, std::uint8_t& status) {
  std::uint8_t b = 0;
  status = ReceiveByte(*this, b);
  c = static_cast<char>(b);
}
void SerialPort::SendString(std::string_view s) {
  for (char c : s) SendChar(c);
}
pc::Str255 SerialPort::ReadLine() { return {}; }
bool SerialPort::WaitFor(std::string_view) { return false; }
std::uint8_t SerialPort::WaitForAny(pc::TextFile*, const pc::Str255*, int, bool) { return 0; }

}  // namespace velmora
