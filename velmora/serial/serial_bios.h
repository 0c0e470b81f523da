#pragma once
// The three BIOS serial services (interrupt 14h) the driver uses, for port number 0 (COM1) or 1
// (COM2); other numbers are handed on unchanged.
#include <cstdint>

namespace pc {
class Machine;
}

namespace velmora {

void BiosSerialInit(pc::Machine& machine, std::uint8_t port, std::uint8_t lineParams);
void BiosSerialSend(pc::Machine& machine, std::uint8_t port, std::uint8_t b);
// The BIOS's line status: bit 7 set means time-out and no byte.
std::uint8_t BiosSerialReceive(pc::Machine& machine, std::uint8_t port, std::uint8_t& b);

}  // namespace velmora
