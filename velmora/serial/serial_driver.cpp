#include "velmora/serial/serial_driver.h"

#include "platform/bios/serial_services.h"
#include "platform/devices/uart_registers.h"
#include "platform/machine/machine.h"
#include "velmora/serial/serial_port.h"

namespace velmora {

namespace {

using namespace pc::uart;
constexpr std::uint8_t kMcrDtrRtsOut2 = kMcrDtr | kMcrRts | kMcrOut2;
constexpr std::uint8_t kSerialIrqBits = 0x18;  // IRQ 3 and IRQ 4 in the 8259 mask
constexpr std::uint8_t kEndOfInterrupt = 0x20;
constexpr std::uint8_t kTimeOut = 0x80;
// What 60000 reads of the line status register take on the PC: the longest a byte waits for an
// empty transmitter before it is written anyway.
constexpr pc::Ms kTransmitWaitMs = 60;

SerialDriver driver;

pc::Machine& M() { return *driver.machine; }

void ReceiveInterrupt(void* context) {
  auto& d = *static_cast<SerialDriver*>(context);
  if (d.receiveRing) d.receiveRing->Put(d.machine->bus.In8(d.portBase + kData));
  d.machine->bus.Out8(pc::Pic8259::kCommandPort, kEndOfInterrupt);
}

void UnhookVector() {
  if (!driver.vectorHooked) return;
  M().vectors.Set(driver.irqVector, driver.savedVector);
  driver.vectorHooked = false;
}

// Steps 2 to 7 of the installation for one port; nothing on the hardware when it has no base.
void AttachToPort(std::uint8_t portIndex) {
  bool com1 = portIndex == 0;
  driver.portIndex = portIndex;
  driver.irqVector = com1 ? 0x0C : 0x0B;
  driver.portBase = com1 ? driver.com1Base : driver.com2Base;
  if (driver.portBase == 0) return;
  driver.savedVector = M().vectors.Get(driver.irqVector);
  M().vectors.Set(driver.irqVector, {&ReceiveInterrupt, &driver});
  driver.vectorHooked = true;
  pc::PortBus& bus = M().bus;
  bus.Out8(driver.portBase + kIer, kIerReceive);
  bus.Out8(driver.portBase + kMcr, kMcrDtrRtsOut2);
  (void)bus.In8(driver.portBase + kData);
  bus.Out8(pc::Pic8259::kMaskPort,
           static_cast<std::uint8_t>(bus.In8(pc::Pic8259::kMaskPort) & ~kSerialIrqBits));
}

}  // namespace

SerialDriver& Driver() { return driver; }

void InitDriver(pc::Machine& machine) {
  driver = SerialDriver{};
  driver.machine = &machine;
  driver.com1Base = machine.bda.Read16(pc::bda::kCom1Base);
  driver.com2Base = machine.bda.Read16(pc::bda::kCom2Base);
  driver.previousExitHandler = machine.exitChain.Install(&DriverExitHandler);
}

void InitPort(SerialPort& port, std::uint8_t portIndex, std::uint8_t lineParams, bool buffered) {
  port.buffered = buffered;
  (void)pc::SerialInit(M(), portIndex, lineParams);
  if (buffered) InstallDriver(portIndex, SerialDriver::kRingCapacity, SerialDriver::kReceiveWait);
}

// A second installation keeps the ring with what it holds. The vector it finds is the one saved
// the first time (it is put back before re-hooking); on another port the previous port is given
// back first (its vector restored, its modem lines off).
void InstallDriver(std::uint8_t portIndex, std::uint16_t ringCapacity, std::uint16_t waitCount) {
  driver.receiveWait = waitCount;
  if (!driver.receiveRing) driver.receiveRing = std::make_unique<RingBuffer>(ringCapacity);
  if (driver.driverInstalled) {
    bool samePort = (portIndex == 0) == (driver.portIndex == 0);
    if (!samePort && driver.portBase != 0) M().bus.Out8(driver.portBase + kMcr, 0);
    UnhookVector();
  }
  AttachToPort(portIndex);
  driver.driverInstalled = true;
}

void RemoveDriver() {
  if (driver.portBase != 0) {
    pc::PortBus& bus = M().bus;
    bus.Out8(driver.portBase + kMcr, 0);
    bus.Out8(pc::Pic8259::kMaskPort,
             static_cast<std::uint8_t>(bus.In8(pc::Pic8259::kMaskPort) | kSerialIrqBits));
  }
  UnhookVector();
}

void DriverExitHandler() {
  if (!driver.machine) return;
  driver.machine->exitChain.Install(std::move(driver.previousExitHandler));
  if (driver.driverInstalled) {
    RemoveDriver();
    driver.receiveRing.reset();
  }
}

void SendByte(SerialPort& port, std::uint8_t b) {
  if (!port.buffered) {
    (void)pc::SerialSend(M(), port.portIndex, b);
    return;
  }
  if (driver.portBase == 0) return;
  pc::PortBus& bus = M().bus;
  std::uint16_t lsr = driver.portBase + kLsr;
  if (!(bus.In8(lsr) & kLsrThrEmpty)) {
    M().WaitUntil(M().Now() + kTransmitWaitMs, [&] { return (bus.In8(lsr) & kLsrThrEmpty) != 0; });
  }
  bus.Out8(driver.portBase + kData, b);
}

namespace {

// Takes a byte from the ring, waiting up to waitMs (one deadline wait, not a loop of 1 ms waits).
std::uint8_t RingReceive(std::uint8_t& b, pc::Ms waitMs) {
  RingBuffer* ring = driver.receiveRing.get();
  if (!ring) return kTimeOut;
  pc::Machine& m = M();
  if (ring->Get(m, b)) return 0;
  m.WaitUntil(m.Now() + waitMs, [&] {
    return ring->count > 0 || (driver.keyEndsReceive && !m.keyboard.Empty());
  });
  return ring->Get(m, b) ? 0 : kTimeOut;
}

// The BIOS port is the UART the installed driver serves: its interrupt handler takes every byte
// that port receives, so the BIOS would never see one.
bool DriverOwnsBiosPort(std::uint8_t biosPort) {
  constexpr std::uint8_t kBiosPorts = 4;
  return driver.driverInstalled && driver.vectorHooked && biosPort < kBiosPorts &&
         M().bda.Read16(static_cast<std::uint16_t>(biosPort * 2)) == driver.portBase;
}

}  // namespace

// Buffered: "wait 1 ms, try again, receiveWait + 1 times". BIOS mode on the port the driver serves
// (a SETUP without BUFFER after one with it) reads the ring too, with the BIOS's time-out, so that
// no received byte is lost to the interrupt handler.
std::uint8_t ReceiveByte(SerialPort& port, std::uint8_t& b) {
  if (port.buffered) return RingReceive(b, driver.receiveWait + 1);
  if (DriverOwnsBiosPort(port.portIndex)) return RingReceive(b, pc::kSerialReceiveTimeoutMs);
  pc::SerialResult r = pc::SerialReceive(M(), port.portIndex);
  if (!(r.status & kTimeOut)) b = r.value;
  return r.status;
}

bool DataAvailable() { return driver.receiveRing && driver.receiveRing->count > 0; }

bool ByteWaiting(SerialPort& port) {
  if (port.buffered || DriverOwnsBiosPort(port.portIndex)) return DataAvailable();
  return (pc::SerialStatus(M(), port.portIndex).status & 0x01) != 0;
}

bool CarrierDetected(SerialPort& port) { return (pc::SerialStatus(M(), port.portIndex).value & 0x80) != 0; }

}  // namespace velmora
