#include "velmora/serial/serial_driver.h"

#include "velmora/serial/serial_port.h"

namespace velmora {

// Placeholder until the driver lands: no line, every receive times out.
void InitDriver(pc::Machine&) {}
void InitPort(SerialPort& port, std::uint8_t, std::uint8_t, bool buffered) { port.buffered = buffered; }
void SendByte(SerialPort&, std::uint8_t) {}
std::uint8_t ReceiveByte(SerialPort&, std::uint8_t&) { return 0x80; }
bool DataAvailable() { return false; }

}  // namespace velmora
