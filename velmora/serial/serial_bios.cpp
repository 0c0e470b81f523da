/*
 * Hands each request on to the platform's BIOS serial services, dropping the result of set-up and
 * send.
 */
#include "velmora/serial/serial_bios.h"

#include "platform/bios/serial_services.h"

namespace velmora {

void BiosSerialInit(pc::Machine& machine, std::uint8_t port, std::uint8_t lineParams) {
  (void)pc::SerialInit(machine, port, lineParams);
}

void BiosSerialSend(pc::Machine& machine, std::uint8_t port, std::uint8_t b) {
  (void)pc::SerialSend(machine, port, b);
}

// b is overwritten even on a time-out, so test the status first.
std::uint8_t BiosSerialReceive(pc::Machine& machine, std::uint8_t port, std::uint8_t& b) {
  pc::SerialResult r = pc::SerialReceive(machine, port);
  b = r.value;
  return r.status;
}

}  // namespace velmora
