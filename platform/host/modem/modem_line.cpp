/*
 * Passes the UART's reads, writes and line changes to the modem, stamped with the machine clock's
 * time.
 */
#include "platform/host/modem/modem_line.h"

#include "platform/machine/clock.h"

namespace pc::host {

std::size_t ModemLine::Read(std::uint8_t* buffer, std::size_t n) { return modem_.Take(buffer, n, clock_.Now()); }

void ModemLine::Write(const std::uint8_t* bytes, std::size_t n) {
  // Read once, so all bytes of one write arrive at the same moment.
  Ms now = clock_.Now();
  for (std::size_t i = 0; i < n; ++i) modem_.Receive(bytes[i], now);
}

void ModemLine::SetModemLines(bool dtr, bool) { modem_.SetDtr(dtr, clock_.Now()); }

ModemStatus ModemLine::Status() const {
  return ModemStatus{.ri = modem_.Ringing(clock_.Now()), .dcd = modem_.Carrier()};
}

}  // namespace pc::host
