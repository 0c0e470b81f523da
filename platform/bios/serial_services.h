#pragma once
// The BIOS serial services (interrupt 14h, AH = 0..3) on the machine's UARTs. The port number (DX)
// selects the base address from the BIOS data area (0 = COM1 at 0040:0000, 1 = COM2 at 0040:0002,
// 2 and 3 the words after them); a port whose base is 0, or a number above 3, is answered with the
// time-out status 0x80 and nothing else happens.
//
// Like a PC BIOS, send and receive raise DTR and RTS (so a modem answers) and leave OUT2 as it is;
// initialising sets baud rate and frame only (IER and MCR are not touched, so a program's own
// interrupt driver keeps working across a second set-up). Receive waits for a byte at most
// kSerialReceiveTimeoutMs of the machine's clock (about the second a PC BIOS's default retry
// count gives); the transmitter is always ready, so send never waits.
#include <cstdint>

#include "platform/types/units.h"

namespace pc {

class Machine;

inline constexpr Ms kSerialReceiveTimeoutMs = 1000;
inline constexpr std::uint8_t kSerialTimeout = 0x80;  // status bit 7

// AH and AL as the service returns them.
struct SerialResult {
  std::uint8_t status;  // AH: line status (bit 7 = time-out)
  std::uint8_t value;   // AL: modem status (services 0 and 3), the byte (1 and 2)
};

// Service 0: the line parameter byte: bits 7-5 baud (000 = 110 ... 111 = 9600), bits 4-3 parity
// (x0 none, 01 odd, 11 even), bit 2 two stop bits, bits 1-0 word length (00 = 5 ... 11 = 8).
SerialResult SerialInit(Machine& machine, std::uint16_t port, std::uint8_t params);
// Service 1.
SerialResult SerialSend(Machine& machine, std::uint16_t port, std::uint8_t byte);
// Service 2: waits for a byte; status 0 (no error bits) with the byte, or bit 7 on time-out.
SerialResult SerialReceive(Machine& machine, std::uint16_t port);
// Service 3: line status and modem status.
SerialResult SerialStatus(Machine& machine, std::uint16_t port);

}  // namespace pc
