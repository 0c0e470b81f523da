#pragma once
// An 8250/16450 UART at its base address, with the host line behind it. The receive register takes
// the next byte from the host line only when it is free and no faster than the baud rate would carry
// it (ten bit times a byte); what has not arrived waits in the host's own buffers.
#include <cstdint>
#include <memory>

#include "platform/host/host_line.h"
#include "platform/machine/event_source.h"
#include "platform/machine/port_bus.h"

namespace pc {

class Machine;

class Uart8250 final : public IoDevice, public EventSource {
public:
  Uart8250(Machine& machine, std::uint16_t base, int irq);
  ~Uart8250() override;

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

  void Gather(Machine& machine) override;
  int WaitFd() const override;
  std::optional<Ms> NextDue(Ms now) const override;

  // Puts a host line behind the UART (none: sends vanish, nothing is ever received).
  void AttachLine(std::unique_ptr<HostLine> line);
  HostLine* line() { return line_.get(); }

  std::uint16_t base() const { return base_; }
  int irq() const { return irq_; }
  // Register state, for tests and the BIOS services.
  std::uint8_t ier() const { return ier_; }
  std::uint8_t mcr() const { return mcr_; }
  std::uint8_t lcr() const { return lcr_; }
  std::uint16_t divisor() const { return divisor_; }

private:
  Machine& machine_;
  std::uint16_t base_;
  int irq_;
  std::unique_ptr<HostLine> line_;
  std::uint8_t rbr_ = 0, ier_ = 0, lcr_ = 0x03, mcr_ = 0, scr_ = 0;
  bool dataReady_ = false;
  std::uint16_t divisor_ = 12;  // 9600 baud
};

}  // namespace pc
