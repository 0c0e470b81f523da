#include "platform/devices/uart8250.h"

#include <algorithm>

#include "platform/devices/uart_registers.h"
#include "platform/machine/machine.h"

namespace pc {

namespace {
constexpr long long kNsPerMs = 1000000;
// How far a byte may lag behind the wire's schedule and still keep it: a few clock ticks, enough
// for a real clock's poll to wake a millisecond or two late without halving the rate.
constexpr long long kCatchUpNs = 5 * kNsPerMs;
// How often bytes a line keeps are offered to its far end again.
constexpr Ms kSendRetryMs = 10;

using namespace uart;
}  // namespace

Uart8250::Uart8250(Machine& machine, std::uint16_t base, int irq)
    : machine_(machine), base_(base), irq_(irq) {
  machine_.bus.Map(base, static_cast<std::uint16_t>(base + 7), this);
  machine_.AddSource(this);
}

Uart8250::~Uart8250() {
  machine_.RemoveSource(this);
  machine_.bus.Unmap(this);
}

std::uint8_t Uart8250::In8(std::uint16_t port) {
  bool dlab = lcr_ & kLcrDlab;
  switch (port - base_) {
    case kData: return dlab ? static_cast<std::uint8_t>(divisor_) : ReadRbr();
    case kIer: return dlab ? static_cast<std::uint8_t>(divisor_ >> 8) : ier_;
    case kIir: return ReadIir();
    case kLcr: return lcr_;
    case kMcr: return mcr_;
    case kLsr: return static_cast<std::uint8_t>(TransmitterFree() | (dataReady_ ? kLsrDataReady : 0));
    case kMsr: return ReadMsr();
    case kScr: return scr_;
    default: return 0xFF;
  }
}

void Uart8250::Out8(std::uint16_t port, std::uint8_t value) {
  bool dlab = lcr_ & kLcrDlab;
  switch (port - base_) {
    case kData:
      if (dlab) divisor_ = static_cast<std::uint16_t>((divisor_ & 0xFF00) | value);
      else WriteThr(value);
      break;
    case kIer:
      if (dlab) {
        divisor_ = static_cast<std::uint16_t>((divisor_ & 0x00FF) | (value << 8));
      } else {
        // Enabling the transmitter interrupt while THR is empty raises it at once, as on the chip.
        if ((value & kIerTransmit) && !(ier_ & kIerTransmit)) thrEmptyEvent_ = true;
        ier_ = value & 0x0F;
        UpdateIrq();
      }
      break;
    case kLcr: WriteLcr(value); break;
    case kMcr: WriteMcr(value); break;
    case kScr: scr_ = value; break;
    default: break;  // IIR is read-only on the 8250; LSR and MSR writes are ignored
  }
}

std::uint8_t Uart8250::ReadRbr() {
  dataReady_ = false;
  UpdateIrq();
  return rbr_;
}

std::uint8_t Uart8250::ReadIir() {
  if ((ier_ & kIerReceive) && dataReady_) return kIirReceive;
  if ((ier_ & kIerTransmit) && thrEmptyEvent_) {
    thrEmptyEvent_ = false;
    UpdateIrq();
    return kIirTransmit;
  }
  return kIirNone;
}

std::uint8_t Uart8250::ReadMsr() {
  std::uint8_t now = 0;
  if (line_) {
    ModemStatus s = line_->Status();
    now = static_cast<std::uint8_t>((s.cts ? kMsrCts : 0) | (s.dsr ? kMsrDsr : 0) |
                                    (s.ri ? kMsrRi : 0) | (s.dcd ? kMsrDcd : 0));
  }
  std::uint8_t changed = static_cast<std::uint8_t>((now ^ lastMsr_) >> 4);
  // Delta bits: CTS, DSR and DCD on any change; RI only on its trailing edge.
  std::uint8_t delta = static_cast<std::uint8_t>(changed & 0x0B);
  if ((lastMsr_ & kMsrRi) && !(now & kMsrRi)) delta |= 0x04;
  lastMsr_ = now;
  return static_cast<std::uint8_t>(now | delta);
}

std::uint8_t Uart8250::TransmitterFree() const {
  return line_ && line_->Backlogged() ? 0 : kLsrThrEmpty | kLsrIdle;
}

void Uart8250::WriteThr(std::uint8_t value) {
  if (line_) line_->Write(&value, 1);
  // The byte left at once: THR is empty again, unless the line keeps all it will.
  thrEmptyEvent_ = TransmitterFree() != 0;
  UpdateIrq();
}

void Uart8250::PumpLine() {
  if (!line_ || line_->Queued() == 0) return;
  const bool wasFull = TransmitterFree() == 0;
  line_->Pump();
  if (wasFull && TransmitterFree() != 0) {
    thrEmptyEvent_ = true;
    UpdateIrq();
  }
}

void Uart8250::BeforeWait(Machine&, Ms) { PumpLine(); }

void Uart8250::WriteLcr(std::uint8_t value) {
  lcr_ = value;
  if (value & kLcrDlab) return;
  LineSettings s = Settings();
  if (configured_ && *configured_ == s) return;
  configured_ = s;
  if (line_) line_->Configure(s);
}

void Uart8250::WriteMcr(std::uint8_t value) {
  std::uint8_t old = mcr_;
  mcr_ = value & 0x1F;
  if (line_ && ((old ^ mcr_) & (kMcrDtr | kMcrRts)))
    line_->SetModemLines(mcr_ & kMcrDtr, mcr_ & kMcrRts);
  UpdateIrq();
}

void Uart8250::UpdateIrq() {
  bool request = ((ier_ & kIerReceive) && dataReady_) || ((ier_ & kIerTransmit) && thrEmptyEvent_);
  machine_.pic.SetLine(irq_, request && (mcr_ & kMcrOut2));
}

int Uart8250::Baud() const { return kClockHz / (divisor_ == 0 ? 65536 : divisor_); }

LineSettings Uart8250::Settings() const {
  LineSettings s;
  s.baud = Baud();
  s.dataBits = 5 + (lcr_ & 0x03);
  s.stopBits = (lcr_ & 0x04) ? 2 : 1;
  s.parity = (lcr_ & 0x08) ? ((lcr_ & 0x10) ? 'E' : 'O') : 'N';
  return s;
}

long long Uart8250::ByteTimeNs() const {
  long long div = divisor_ == 0 ? 65536 : divisor_;
  return 10 * div * 1000000000LL / kClockHz;
}

Ms Uart8250::DueMs() const { return (nextDueNs_ + kNsPerMs - 1) / kNsPerMs; }

bool Uart8250::Deferring(Ms now) const {
  return takenByHandler_ && !lineWasIdle_ && now < windowEndMs_;
}

void Uart8250::Gather(Machine& machine) {
  if (!line_) return;
  PumpLine();
  const Ms now = machine.Now();
  const long long nowNs = now * kNsPerMs;
  bool handedOver = false;
  // Every byte that has become due, one after the other through RBR, as long as the receive
  // interrupt's handler takes each at once; a byte the program has to read itself ends the round.
  while (!dataReady_ && nowNs >= nextDueNs_) {
    if (BufferEmpty()) {
      // Within a frame of handing over, the host line waits for the frame's end.
      if (Deferring(now)) break;
      bufferStart_ = bufferEnd_ = 0;
      // A line with a timing of its own (a modem's answers) is read when that time has come,
      // whatever its descriptor says.
      const bool readable = machine.ShouldRead(line_->Fd());
      const auto lineDue = line_->NextDue(now);
      if (readable || (lineDue && *lineDue <= now))
        bufferEnd_ = line_->Read(buffer_.data(), buffer_.size());
      // Bytes of the line's protocol take the wire's time too; the line is read again after it.
      if (std::size_t skipped = line_->TakeSkipped()) {
        nextDueNs_ = std::max(nextDueNs_, nowNs) + static_cast<long long>(skipped) * ByteTimeNs();
        if (bufferEnd_ == 0) break;
      }
      if (bufferEnd_ == 0) {
        lineWasIdle_ = true;
        break;
      }
    }
    // A byte of a running stream keeps the wire's schedule; one that came after silence, or that
    // the program left waiting for long in RBR, starts it anew.
    bool onSchedule = !lineWasIdle_ && (takenByHandler_ || nowNs - nextDueNs_ <= kCatchUpNs);
    long long arrivalNs = onSchedule ? nextDueNs_ : nowNs;
    lineWasIdle_ = false;
    nextDueNs_ = arrivalNs + ByteTimeNs();
    rbr_ = buffer_[bufferStart_++];
    dataReady_ = true;
    handedOver = true;
    UpdateIrq();
    machine.DeliverInterrupts();
    takenByHandler_ = !dataReady_;
  }
  if (handedOver && takenByHandler_ && now >= windowEndMs_) windowEndMs_ = now + kFrameMs;
}

int Uart8250::WaitFd() const {
  if (!line_ || dataReady_ || !BufferEmpty()) return -1;
  Ms now = machine_.Now();
  if (DueMs() > now || Deferring(now)) return -1;
  return line_->Fd();
}

std::optional<Ms> Uart8250::NextDue(Ms now) const {
  std::optional<Ms> receive = ReceiveDue(now);
  // Bytes the line keeps are handed over again a little later: no descriptor tells us when the
  // far end has room.
  if (!line_ || line_->Queued() == 0) return receive;
  Ms send = now + kSendRetryMs;
  return receive ? std::min(*receive, send) : send;
}

std::optional<Ms> Uart8250::ReceiveDue(Ms now) const {
  if (!line_ || dataReady_) return std::nullopt;
  Ms due = DueMs();
  if (Deferring(now)) due = std::max(due, windowEndMs_);
  if (!BufferEmpty()) return due;
  // A line with a descriptor is read again once the next byte may come; then its descriptor wakes us.
  if (line_->Fd() >= 0) return due > now ? std::optional<Ms>(due) : line_->NextDue(now);
  auto lineDue = line_->NextDue(now);
  if (!lineDue) return std::nullopt;
  return std::max(due, *lineDue);
}

void Uart8250::AttachLine(std::unique_ptr<HostLine> line) {
  line_ = std::move(line);
  bufferStart_ = bufferEnd_ = 0;
  if (!line_) return;
  if (configured_) line_->Configure(*configured_);
  line_->SetModemLines(mcr_ & kMcrDtr, mcr_ & kMcrRts);
}

}  // namespace pc
