// The UART and the demo line (the modem with its mail host) on arbitrary input: each pair of bytes is one step of a program
// that drives the port (register writes and reads, BIOS services, waits, DTR changes through
// MCR). No step may crash, hang or touch memory it must not.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/bios/serial_services.h"
#include "platform/devices/uart8250.h"
#include "platform/host/modem/demo_line.h"
#include "platform/machine/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto m = pc::MakeTestMachine();
  m->SetComLine(1, std::make_unique<pc::host::DemoLine>(m->clock()));
  constexpr std::uint16_t kBase = 0x2F8;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    std::uint8_t op = data[i], value = data[i + 1];
    switch (op % 6) {
      case 0: pc::SerialSend(*m, 1, value); break;
      case 1: m->bus.Out8(static_cast<std::uint16_t>(kBase + (op >> 5)), value); break;
      case 2: (void)m->bus.In8(static_cast<std::uint16_t>(kBase + (op >> 5))); break;
      case 3: m->WaitMs(value * 10); break;
      case 4: (void)pc::SerialReceive(*m, 1); break;
      default: pc::SerialInit(*m, 1, value); break;
    }
  }
  return 0;
}
