#pragma once
// COM2 set up for receiving as Velmora's driver does it: the divisor, 8N1, the receive interrupt
// through OUT2 and the 8259, and the sink's Handler on vector 0Bh (IRQ 3).
#include <cstdint>

#include "platform/devices/uart_registers.h"
#include "platform/machine/machine.h"

namespace bench {

inline constexpr std::uint16_t kCom2 = 0x2F8;

template <typename Sink>
void InstallCom2Receiver(pc::Machine& m, Sink& sink, std::uint16_t divisor) {
  using namespace pc::uart;
  m.bus.Out8(kCom2 + kLcr, kLcrDlab);
  m.bus.Out8(kCom2 + kData, static_cast<std::uint8_t>(divisor));
  m.bus.Out8(kCom2 + kIer, static_cast<std::uint8_t>(divisor >> 8));
  m.bus.Out8(kCom2 + kLcr, 0x03);  // 8 data bits, no parity, 1 stop bit
  m.vectors.Set(0x0B, {&Sink::Handler, &sink});
  m.bus.Out8(kCom2 + kIer, kIerReceive);
  m.bus.Out8(kCom2 + kMcr, kMcrDtr | kMcrRts | kMcrOut2);
  m.bus.Out8(0x21, m.bus.In8(0x21) & 0xE7);  // IRQ 3 and 4 unmasked
}

}  // namespace bench
