#pragma once
// The built-in demo line (PC_COMn=demo): the demo modem with its mail host, on the machine's clock.
// Its pauses are waits of the program's clock (instant under the virtual clock of the tests); what
// it sends reaches the UART at the baud rate like any line. DCD shows the modem's carrier.
#include "platform/host/demo_modem.h"
#include "platform/devices/host_line.h"
#include "platform/machine/clock.h"

namespace pc {

class DemoLine final : public HostLine {
public:
  explicit DemoLine(const Clock& clock) : clock_(clock) {}

  int Fd() const override { return -1; }
  std::size_t Read(std::uint8_t* buffer, std::size_t n) override;
  void Write(const std::uint8_t* bytes, std::size_t n) override;
  void SetModemLines(bool dtr, bool rts) override;
  ModemStatus Status() const override;
  std::optional<Ms> NextDue(Ms now) const override;
  bool Closed() const override { return false; }

private:
  const Clock& clock_;
  DemoModem modem_;
};

}  // namespace pc
