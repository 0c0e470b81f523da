#include "platform/devices/pic8259.h"

namespace pc {

std::uint8_t Pic8259::In8(std::uint16_t port) {
  if (port == kMaskPort) return mask_;
  return lines_;  // reading the command port gives the request register by default
}

void Pic8259::Out8(std::uint16_t port, std::uint8_t value) {
  if (port == kMaskPort) {
    mask_ = value;
    return;
  }
  if (value == 0x20) {  // non-specific EOI: clear the highest-priority bit in service
    for (int irq = 0; irq < 8; ++irq) {
      if (inService_ & (1u << irq)) {
        inService_ = static_cast<std::uint8_t>(inService_ & ~(1u << irq));
        return;
      }
    }
  }
}

void Pic8259::SetLine(int irq, bool level) {
  std::uint8_t bit = static_cast<std::uint8_t>(1u << (irq & 7));
  lines_ = level ? (lines_ | bit) : static_cast<std::uint8_t>(lines_ & ~bit);
}

int Pic8259::NextRequest() const {
  if ((lines_ & ~mask_) == 0) return -1;  // the usual case at a poll point: nothing to deliver
  for (int irq = 0; irq < 8; ++irq) {
    std::uint8_t bit = static_cast<std::uint8_t>(1u << irq);
    if (inService_ & bit) return -1;  // a request of higher or equal priority is being served
    if ((lines_ & bit) && !(mask_ & bit)) return irq;
  }
  return -1;
}

void Pic8259::Acknowledge(int irq) { inService_ = static_cast<std::uint8_t>(inService_ | (1u << irq)); }

}  // namespace pc
