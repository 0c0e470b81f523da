/*
 * Each service looks up its port's base address in the BIOS data area on every call, then works
 * the UART through bus reads and writes, so nothing is cached between calls. A base of 0 ends the
 * call before any register is touched. Init finishes through the status service, so both report
 * the line and modem registers alike.
 */
#include "platform/bios/serial_services.h"

#include "platform/devices/uart_registers.h"
#include "platform/machine/machine.h"

namespace pc {

namespace {

constexpr std::uint16_t kBaudDivisors[8] = {1047, 768, 384, 192, 96, 48, 24, 12};  // 110 .. 9600
constexpr SerialResult kNoPort{kSerialTimeout, 0};

using namespace uart;
using Reg = uart::Register;

std::uint16_t PortBase(const Machine& m, std::uint16_t port) {
  // Port 4 would read offset 8, where the BIOS data area keeps printer bases.
  if (port > 3) return 0;
  return m.bda.Read16(static_cast<std::uint16_t>(bda::kCom1Base + 2 * port));
}

std::uint8_t In(Machine& m, std::uint16_t base, Reg r) { return m.bus.In8(static_cast<std::uint16_t>(base + r)); }
void Out(Machine& m, std::uint16_t base, Reg r, std::uint8_t v) { m.bus.Out8(static_cast<std::uint16_t>(base + r), v); }

void RaiseDtrRts(Machine& m, std::uint16_t base) {
  // OR into the value read: on a PC, OUT2 gates the UART's interrupt line.
  Out(m, base, kMcr, static_cast<std::uint8_t>(In(m, base, kMcr) | kMcrDtr | kMcrRts));
}

}  // namespace

SerialResult SerialInit(Machine& machine, std::uint16_t port, std::uint8_t params) {
  std::uint16_t base = PortBase(machine, port);
  if (base == 0) return kNoPort;
  // Three bits index eight entries: 0xE3 >> 5 is 7, giving 12, and 115200 / 12 = 9600.
  std::uint16_t divisor = kBaudDivisors[params >> 5];
  // While DLAB is set, the next two offsets address the divisor latch: 1047 goes out as 0x17, then
  // 0x04.
  Out(machine, base, kLcr, kLcrDlab);
  Out(machine, base, kData, static_cast<std::uint8_t>(divisor));
  Out(machine, base, kIer, static_cast<std::uint8_t>(divisor >> 8));
  // Masking drops the baud bits; bit 7 would otherwise keep DLAB set.
  Out(machine, base, kLcr, static_cast<std::uint8_t>(params & kLcrFrameBits));
  return SerialStatus(machine, port);
}

SerialResult SerialSend(Machine& machine, std::uint16_t port, std::uint8_t byte) {
  std::uint16_t base = PortBase(machine, port);
  if (base == 0) return {kSerialTimeout, byte};
  RaiseDtrRts(machine, base);
  Out(machine, base, kData, byte);
  return {In(machine, base, kLsr), byte};
}

SerialResult SerialReceive(Machine& machine, std::uint16_t port) {
  std::uint16_t base = PortBase(machine, port);
  if (base == 0) return kNoPort;
  RaiseDtrRts(machine, base);
  bool ready = machine.WaitFor(kSerialReceiveTimeoutMs, [&] { return (In(machine, base, kLsr) & kLsrDataReady) != 0; });
  std::uint8_t errors = static_cast<std::uint8_t>(In(machine, base, kLsr) & kLsrErrors);
  if (!ready) return {static_cast<std::uint8_t>(kSerialTimeout | errors), 0};
  // Reading the data register takes the byte, so its error bits are fetched beforehand.
  return {errors, In(machine, base, kData)};
}

SerialResult SerialStatus(Machine& machine, std::uint16_t port) {
  std::uint16_t base = PortBase(machine, port);
  if (base == 0) return kNoPort;
  return {In(machine, base, kLsr), In(machine, base, kMsr)};
}

}  // namespace pc
