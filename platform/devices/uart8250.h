#pragma once
// An 8250/16450 UART at its base address, with the host line behind it.
//
// Registers (offsets from the base): +0 RBR (read) / THR (write), +1 IER, both the divisor latch
// while LCR bit 7 (DLAB) is set; +2 IIR (read: 0x04 received data, 0x02 transmitter empty, 0x01
// nothing pending); +3 LCR; +4 MCR; +5 LSR; +6 MSR; +7 SCR.
// - Sending is immediate: a byte written to THR goes to the host line at once, so LSR bits 5 and 6
//   are set, except while the host line keeps all the bytes it will for a slow far end
//   (HostLine::Backlogged): then both stay clear, so a driver that waits for the transmitter
//   waits, until the line has handed bytes over at a poll point or before a wait (a byte written
//   anyway is still taken). Overrun, parity, framing and break never occur (LSR bits 1-4 stay 0).
// - Receiving: the UART takes the next byte from its host line only when RBR is free and the wire
//   would have carried it: the bytes of a running stream keep a schedule of ten bit times each at
//   the divisor's baud rate (115200 / divisor), counted from the schedule, not from the moment the
//   previous byte was taken. So a millisecond clock, or a wait that wakes a little late, does not
//   slow the line: a busy 9600-baud line carries about 960 bytes a second. A byte that comes after
//   silence, or more than 5 ms behind the schedule while the program itself reads RBR (it left RBR
//   full), starts the schedule anew, so no burst ever runs ahead of the wire by more than those
//   5 ms. Bytes read from the host wait in a 4 KB buffer; the host line is read again only when
//   that buffer is empty, so the rest waits in the host's own buffers.
// - Handing over: at a poll point the UART passes on every byte that has become due, one after the
//   other through RBR, as long as the receive interrupt's handler takes each at once (the handler
//   runs for each); such bytes keep the schedule however late the poll point is, as they would
//   have gone into the handler's buffer one by one. While a stream is handed over that way, the
//   UART wakes the machine for it once a frame, not for each byte, and reads the host line then;
//   bytes still arrive in the order and at the pace of the schedule, at the latest a frame after
//   it. A program that reads RBR itself is woken for each byte.
// - Interrupt request line (to the 8259 via machine.pic): (IER bit 0 and data ready, or IER bit 1
//   and the transmitter-empty event pending) and MCR OUT2 (bit 3). Reading RBR clears data ready;
//   reading IIR when it reports 0x02, or writing THR, ends the transmitter-empty event (which a THR
//   write raises again at once, the byte having gone). Line- and modem-status interrupts (IER bits
//   2 and 3) are never raised. Loopback (MCR bit 4) is not modelled.
// - MSR: CTS, DSR, RI and DCD from the host line's status (a line that cannot know one reports it
//   set), delta bits against the previous MSR read; with no line attached, all clear.
// - Writing LCR with DLAB clear passes the settings to the host line (HostLine::Configure) when they
//   differ from the last ones passed; writing MCR passes DTR (bit 0) and RTS (bit 1) to
//   HostLine::SetModemLines.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/devices/host_line.h"
#include "platform/machine/event_source.h"
#include "platform/machine/port_bus.h"

namespace pc {

class Machine;

class Uart8250 final : public IoDevice, public EventSource {
public:
  static constexpr int kClockHz = 115200;  // divisor 1

  Uart8250(Machine& machine, std::uint16_t base, int irq);
  ~Uart8250() override;

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

  void Gather(Machine& machine) override;
  int WaitFd() const override;
  std::optional<Ms> NextDue(Ms now) const override;
  void BeforeWait(Machine& machine, Ms until) override;

  // Puts a host line behind the UART (none: sends vanish, nothing is ever received). The line is
  // told the current settings (if the port was set up already) and the modem control lines.
  void AttachLine(std::unique_ptr<HostLine> line);
  HostLine* line() { return line_.get(); }

  std::uint16_t base() const { return base_; }
  int irq() const { return irq_; }
  // Register state, for tests and the BIOS services.
  std::uint8_t ier() const { return ier_; }
  std::uint8_t mcr() const { return mcr_; }
  std::uint8_t lcr() const { return lcr_; }
  std::uint16_t divisor() const { return divisor_; }
  int Baud() const;
  LineSettings Settings() const;

private:
  std::uint8_t ReadRbr();
  std::uint8_t ReadIir();
  std::uint8_t ReadMsr();
  void WriteThr(std::uint8_t value);
  void WriteLcr(std::uint8_t value);
  void WriteMcr(std::uint8_t value);
  void UpdateIrq();
  // LSR's transmitter bits: clear while the line keeps all it will.
  std::uint8_t TransmitterFree() const;
  // Hands the bytes the line keeps to its far end; THR empties when the line has room again.
  void PumpLine();
  std::optional<Ms> ReceiveDue(Ms now) const;
  bool BufferEmpty() const { return bufferStart_ == bufferEnd_; }
  // Within a frame of handing a stream over to the interrupt handler: neither the host line is
  // read nor the machine woken for the next bytes.
  bool Deferring(Ms now) const;
  long long ByteTimeNs() const;
  Ms DueMs() const;

  Machine& machine_;
  std::uint16_t base_;
  int irq_;
  std::unique_ptr<HostLine> line_;
  std::uint8_t rbr_ = 0, ier_ = 0, lcr_ = 0x03, mcr_ = 0, scr_ = 0;
  std::uint8_t lastMsr_ = 0;
  bool dataReady_ = false;
  bool thrEmptyEvent_ = false;
  bool lineWasIdle_ = true;  // the last look at the host line found nothing
  bool takenByHandler_ = false;  // the last byte handed over was taken by the interrupt handler
  Ms windowEndMs_ = 0;  // while deferring: when the stream is handed over next
  std::uint16_t divisor_ = 12;  // 9600 baud
  std::optional<LineSettings> configured_;
  long long nextDueNs_ = 0;  // earliest moment (platform clock, ns) the next byte may arrive
  std::array<std::uint8_t, 4096> buffer_{};
  std::size_t bufferStart_ = 0, bufferEnd_ = 0;
};

}  // namespace pc
