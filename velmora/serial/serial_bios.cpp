#include "velmora/serial/serial_bios.h"

namespace velmora {

// Until the PC layer's BIOS serial services are in place: no line in BIOS mode.
void BiosSerialInit(pc::Machine&, std::uint8_t, std::uint8_t) {}
void BiosSerialSend(pc::Machine&, std::uint8_t, std::uint8_t) {}
std::uint8_t BiosSerialReceive(pc::Machine&, std::uint8_t, std::uint8_t&) { return 0x80; }

}  // namespace velmora
