#include "platform/host/demo_line.h"

#include "platform/machine/clock.h"

namespace pc {

std::size_t DemoLine::Read(std::uint8_t* buffer, std::size_t n) {
  return modem_.Take(buffer, n, clock_.Now());
}

void DemoLine::Write(const std::uint8_t* bytes, std::size_t n) {
  Ms now = clock_.Now();
  for (std::size_t i = 0; i < n; ++i) modem_.Receive(bytes[i], now);
}

void DemoLine::SetModemLines(bool dtr, bool) { modem_.SetDtr(dtr, clock_.Now()); }

ModemStatus DemoLine::Status() const { return ModemStatus{.dcd = modem_.Carrier(clock_.Now())}; }

std::optional<Ms> DemoLine::NextDue(Ms) const { return modem_.NextDue(); }

}  // namespace pc
