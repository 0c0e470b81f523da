#pragma once
// The lowest layer of the serial link: single bytes through the BIOS serial services, or through
// the program's own receive interrupt handler and its ring. One driver state per program.
#include <cstdint>
#include <memory>

#include "platform/machine/exit_chain.h"
#include "platform/machine/vector_table.h"
#include "velmora/serial/ring_buffer.h"

namespace pc {
class Machine;
}

namespace velmora {

class SerialPort;

// The driver's module-level record (one per program).
struct SerialDriver {
  static constexpr std::uint16_t kRingCapacity = 60000;
  static constexpr std::uint16_t kReceiveWait = 500;

  pc::Machine* machine = nullptr;
  std::uint16_t com1Base = 0x3F8;
  std::uint16_t com2Base = 0x2F8;
  bool driverInstalled = false;
  std::uint8_t portIndex = 0;
  std::uint8_t irqVector = 0;
  std::uint16_t portBase = 0;
  pc::InterruptVector savedVector{};
  bool vectorHooked = false;  // false when the BIOS data area reported no port
  std::unique_ptr<RingBuffer> receiveRing;
  std::uint16_t receiveWait = 0;
  // While set, a waiting key ends a buffered receive early (as a time-out), so that the line
  // operations that poll the keyboard between characters see the key at once.
  bool keyEndsReceive = false;
  pc::ExitHandler previousExitHandler;
};

SerialDriver& Driver();

// Run once at program start: reads the COM bases from the BIOS data area and registers the
// driver's exit handler in front of the ones already registered.
void InitDriver(pc::Machine& machine);
void InitPort(SerialPort& port, std::uint8_t portIndex, std::uint8_t lineParams, bool buffered);
void InstallDriver(std::uint8_t portIndex, std::uint16_t ringCapacity, std::uint16_t waitCount);
void RemoveDriver();
void DriverExitHandler();
void SendByte(SerialPort& port, std::uint8_t b);
// 0: a byte was delivered; bit 7 set: time-out.
std::uint8_t ReceiveByte(SerialPort& port, std::uint8_t& b);
bool DataAvailable();
// A received byte waits: in the ring (buffered), or in the UART (BIOS mode, by the status service).
bool ByteWaiting(SerialPort& port);
// The modem status input DCD (carrier detect) as the port's status service reports it.
bool CarrierDetected(SerialPort& port);

// Sets keyEndsReceive for the lifetime of the guard.
class KeyEndsReceive {
public:
  KeyEndsReceive() : previous_(Driver().keyEndsReceive) { Driver().keyEndsReceive = true; }
  ~KeyEndsReceive() { Driver().keyEndsReceive = previous_; }
  KeyEndsReceive(const KeyEndsReceive&) = delete;
  KeyEndsReceive& operator=(const KeyEndsReceive&) = delete;

private:
  bool previous_;
};

}  // namespace velmora
