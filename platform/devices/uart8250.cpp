#include "platform/devices/uart8250.h"

#include "platform/machine/machine.h"

namespace pc {

// Placeholder register model; the full model with pacing and interrupts replaces it.
Uart8250::Uart8250(Machine& machine, std::uint16_t base, int irq)
    : machine_(machine), base_(base), irq_(irq) {
  machine_.bus.Map(base, static_cast<std::uint16_t>(base + 7), this);
}

Uart8250::~Uart8250() = default;

std::uint8_t Uart8250::In8(std::uint16_t port) {
  switch (port - base_) {
    case 0: dataReady_ = false; return rbr_;
    case 1: return ier_;
    case 3: return lcr_;
    case 4: return mcr_;
    case 5: return static_cast<std::uint8_t>(0x60 | (dataReady_ ? 1 : 0));
    case 7: return scr_;
    default: return 0;
  }
}

void Uart8250::Out8(std::uint16_t port, std::uint8_t value) {
  switch (port - base_) {
    case 0: if (line_) line_->Write(&value, 1); break;
    case 1: ier_ = value; break;
    case 3: lcr_ = value; break;
    case 4: mcr_ = value; break;
    case 7: scr_ = value; break;
    default: break;
  }
}

void Uart8250::Gather(Machine&) {}
int Uart8250::WaitFd() const { return line_ ? line_->Fd() : -1; }
std::optional<Ms> Uart8250::NextDue(Ms) const { return std::nullopt; }
void Uart8250::AttachLine(std::unique_ptr<HostLine> line) { line_ = std::move(line); }

}  // namespace pc
