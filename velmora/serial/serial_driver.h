#pragma once
// The lowest layer of the serial link: single bytes through the BIOS serial services, or through
// the program's own receive interrupt handler and its ring. One driver state per program.
#include <cstdint>

namespace pc {
class Machine;
}

namespace velmora {

class SerialPort;

// Run once at program start: reads the COM bases from the BIOS data area and registers the
// driver's exit handler in front of the ones already registered.
void InitDriver(pc::Machine& machine);
void InitPort(SerialPort& port, std::uint8_t portIndex, std::uint8_t lineParams, bool buffered);
void SendByte(SerialPort& port, std::uint8_t b);
// 0: a byte was delivered; bit 7 set: time-out.
std::uint8_t ReceiveByte(SerialPort& port, std::uint8_t& b);
bool DataAvailable();

}  // namespace velmora
