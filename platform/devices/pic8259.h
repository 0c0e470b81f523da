#pragma once
// The master 8259 interrupt controller as the programs use it: the mask register at port 0x21 and
// the command port 0x20, which takes the non-specific end of interrupt (0x20). Devices raise and
// lower their request lines; the machine asks for the next request to serve.
#include <cstdint>

#include "platform/machine/port_bus.h"

namespace pc {

class Pic8259 final : public IoDevice {
public:
  static constexpr std::uint16_t kCommandPort = 0x20;
  static constexpr std::uint16_t kMaskPort = 0x21;
  static constexpr std::uint8_t kVectorBase = 0x08;  // IRQ n arrives on vector 8 + n
  // The mask a PC BIOS leaves: timer, keyboard and cascade open, the serial lines closed.
  static constexpr std::uint8_t kBootMask = 0xB8;

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

  void SetLine(int irq, bool level);
  // The highest-priority request that is unmasked and not blocked by one in service; -1 if none.
  int NextRequest() const;
  // Marks irq in service (the CPU acknowledged it).
  void Acknowledge(int irq);

  std::uint8_t mask() const { return mask_; }
  std::uint8_t inService() const { return inService_; }
  std::uint8_t requests() const { return lines_; }

private:
  std::uint8_t mask_ = kBootMask;
  std::uint8_t lines_ = 0;
  std::uint8_t inService_ = 0;
};

}  // namespace pc
