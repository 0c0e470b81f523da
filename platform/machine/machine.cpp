#include "platform/machine/machine.h"

#include <algorithm>
#include <cstring>

#include "platform/bios/video_services.h"
#include "platform/devices/uart8250.h"
#include "platform/host/display.h"
#include "platform/host/host_line.h"
#include "platform/host/signals.h"

namespace pc {

Machine::Machine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
  bus.Map(Pic8259::kCommandPort, Pic8259::kMaskPort, &pic);
  bus.Map(Vga::kAttributePort, Vga::kAttributeReadPort, &vga);
  bus.Map(Vga::kCrtcIndexPort, Vga::kCrtcDataPort, &vga);
  bus.Map(Vga::kInputStatus1Port, Vga::kInputStatus1Port, &vga);
  InitBiosDataArea();
  shownCells_.fill(0);
  com_[0] = std::make_unique<Uart8250>(*this, 0x3F8, 4);
  com_[1] = std::make_unique<Uart8250>(*this, 0x2F8, 3);
}

Machine::~Machine() {
  if (display_) display_->Close();
}

void Machine::InitBiosDataArea() {
  bda.Write16(bda::kCom1Base, 0x3F8);
  bda.Write16(bda::kCom2Base, 0x2F8);
  bda.Write16(bda::kLpt1Base, 0x378);
  VideoSetMode(*this, kTextMode3);
}

void Machine::AddSource(EventSource* source) { sources_.push_back(source); }

void Machine::RemoveSource(EventSource* source) { std::erase(sources_, source); }

void Machine::Poll() {
  if (!exiting_) {
    if (int sig = host::TakePendingSignal()) Exit(128 + sig);
  }
  LookIfStale();
  // A source may add or remove sources while it gathers; walk a snapshot.
  EventSource* snapshot[32];
  std::size_t n = std::min<std::size_t>(sources_.size(), 32);
  std::copy_n(sources_.begin(), n, snapshot);
  for (std::size_t i = 0; i < n; ++i) snapshot[i]->Gather(*this);
  DeliverInterrupts();
  if (display_ && Now() >= nextFrame_ && ScreenChanged()) RenderNow();
}

void Machine::CollectWaitFds(std::vector<int>& fds) const {
  fds.clear();
  for (EventSource* s : sources_)
    if (int fd = s->WaitFd(); fd >= 0) fds.push_back(fd);
  if (!exiting_)
    if (int fd = host::SignalWakeFd(); fd >= 0) fds.push_back(fd);
}

void Machine::NoteLook(const std::vector<int>& fds, Readiness found) {
  lookKnown_ = found.known;
  if (!found.known) return;
  lookedAt_ = fds;
  mayRead_ = found.readable;
  lookedAtMs_ = Now();
}

void Machine::LookIfStale() {
  if (clock_->IsVirtual() || (lookKnown_ && Now() < lookedAtMs_ + kFrameMs)) return;
  std::vector<int> fds;
  CollectWaitFds(fds);
  NoteLook(fds, clock_->Block(fds, Now()));
}

bool Machine::ShouldRead(int fd) {
  if (!lookKnown_ || fd < 0) return true;
  for (std::size_t i = 0; i < lookedAt_.size() && i < 64; ++i) {
    if (lookedAt_[i] != fd) continue;
    std::uint64_t bit = std::uint64_t{1} << i;
    bool readable = (mayRead_ & bit) != 0;
    mayRead_ &= ~bit;  // what that look found is read once
    return readable;
  }
  return true;
}

bool Machine::WaitUntil(Ms deadline, const std::function<bool()>& done) {
  std::vector<int> fds;
  for (;;) {
    Poll();
    if (done && done()) return true;
    Ms now = Now();
    if (now >= deadline) return false;
    Ms until = deadline;
    for (EventSource* s : sources_)
      if (auto due = s->NextDue(now)) until = std::min(until, std::max(*due, now));
    if (display_ && ScreenChanged()) until = std::min(until, std::max(nextFrame_, now));
    // A signal noted since the poll point ends the program now, not after the wait.
    if (!exiting_ && host::SignalPending()) continue;
    if (clock_->IsVirtual() && until >= kForever) return false;  // nothing can ever happen
    for (EventSource* s : sources_) s->BeforeWait(*this, until);
    CollectWaitFds(fds);
    NoteLook(fds, clock_->Block(fds, until));
  }
}

bool Machine::Idle() const {
  if (!clock_->IsVirtual()) return false;
  Ms now = clock_->Now();
  for (EventSource* s : sources_)
    if (s->NextDue(now)) return false;
  return true;
}

void Machine::EnableInterrupts() {
  interruptsEnabled_ = true;
  DeliverInterrupts();
}

void Machine::DeliverInterrupts() {
  if (!interruptsEnabled_ || delivering_) return;
  delivering_ = true;
  for (int guard = 0; guard < 64; ++guard) {
    int irq = pic.NextRequest();
    if (irq < 0) break;
    pic.Acknowledge(irq);
    auto number = static_cast<std::uint8_t>(Pic8259::kVectorBase + irq);
    InterruptVector v = vectors.Get(number);
    interruptsEnabled_ = false;  // the CPU clears IF on entry to a handler
    if (v.routine) {
      v.routine(v.context);
    } else {
      bus.Out8(Pic8259::kCommandPort, 0x20);  // no handler: the BIOS default just ends it
    }
    interruptsEnabled_ = true;
  }
  delivering_ = false;
}

void Machine::Exit(int code) {
  if (!exiting_) {
    exiting_ = true;
    // A handler or step that itself ends the program (a key read with no key left) must not cut
    // the chain short: what it left installed, and every shutdown step, still runs.
    for (int attempt = 0; attempt < 1000 && !exitChain.Empty(); ++attempt) {
      try {
        exitChain.RunAll();
        break;
      } catch (const ProgramExit&) {
      }
    }
    standardOutput.Flush();
    RenderNow();
    for (auto& step : shutdownSteps_) {
      try {
        step();
      } catch (const ProgramExit&) {
      }
    }
  }
  throw ProgramExit{code};
}

void Machine::SetDisplay(std::unique_ptr<Display> display) {
  display_ = std::move(display);
  shownCursor_ = 0xFFFF;
}

bool Machine::ScreenChanged() const {
  return std::memcmp(shownCells_.data(), video.bytes.data(), shownCells_.size()) != 0 ||
         shownCursor_ != bda.Read16(bda::kCursorPos);
}

void Machine::RenderNow() {
  if (!display_ || !ScreenChanged()) return;
  display_->Render(video, bda);
  std::memcpy(shownCells_.data(), video.bytes.data(), shownCells_.size());
  shownCursor_ = bda.Read16(bda::kCursorPos);
  nextFrame_ = Now() + kFrameMs;
}

Uart8250& Machine::Com(int index) { return *com_[index == 0 ? 0 : 1]; }

void Machine::SetComLine(int index, std::unique_ptr<HostLine> line) {
  Com(index).AttachLine(std::move(line));
}

std::unique_ptr<Machine> MakeTestMachine(DateTime wallStart) {
  auto m = std::make_unique<Machine>(std::make_unique<VirtualClock>(wallStart));
  m->standardOutput.SetTarget(StandardOutput::Target::Capture);
  return m;
}

}  // namespace pc
