#include "platform/machine/machine.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "platform/bios/video_services.h"
#include "platform/devices/host_line.h"
#include "platform/devices/uart8250.h"
#include "platform/machine/display.h"

namespace pc {

namespace {
// Frames between two changes of the blink phase (the cursor blinks 8 on, 8 off).
constexpr std::int64_t kBlinkFrames = 8;
// How late past its deadline a host may wake a waiting program, and the program still count as
// having woken on time.
constexpr Ns kWakeLateness = NsFromMs(1);
}  // namespace

Machine::Machine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
  bus.Map(Pic8259::kCommandPort, Pic8259::kMaskPort, &pic);
  bus.Map(Vga::kAttributePort, Vga::kAttributeReadPort, &vga);
  bus.Map(Vga::kCrtcIndexPort, Vga::kCrtcDataPort, &vga);
  bus.Map(Vga::kInputStatus1Port, Vga::kInputStatus1Port, &vga);
  bus.Map(GamePort::kPort, GamePort::kPort, &gamePort);
  InitBiosDataArea();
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
  ++polls_;
  if (!exiting_) {
    if (int sig = termination_ ? termination_->Take() : 0) Exit(128 + sig);
  }
  LookIfStale();
  // A source may add or remove sources while it gathers; walk a snapshot, on the stack for the
  // usual few sources.
  constexpr std::size_t kOnStack = 32;
  EventSource* onStack[kOnStack];
  std::vector<EventSource*> onHeap;
  std::span<EventSource*> snapshot(onStack, sources_.size());
  if (sources_.size() > kOnStack) {
    onHeap = sources_;
    snapshot = onHeap;
  } else {
    std::copy(sources_.begin(), sources_.end(), onStack);
  }
  for (EventSource* source : snapshot) source->Gather(*this);
  keyboard.Admit();
  DeliverInterrupts();
  if (display_ && vga.FrameShown() != shownFrame_ && ScreenChanged()) RenderNow();
}

void Machine::CollectWaitFds(std::vector<int>& fds) const {
  fds.clear();
  for (EventSource* s : sources_)
    if (int fd = s->WaitFd(); fd >= 0) fds.push_back(fd);
  if (!exiting_ && termination_)
    if (int fd = termination_->WakeFd(); fd >= 0) fds.push_back(fd);
}

void Machine::LookIfStale() {
  if (clock_->IsVirtual() || !look_.Stale(Now())) return;
  std::vector<int> fds;
  CollectWaitFds(fds);
  Readiness found = clock_->Block(fds, NowNs());
  look_.Note(Now(), fds, found);
}

bool Machine::WaitUntil(Ns deadline, const std::function<bool()>& done) {
  std::vector<int> fds;
  for (;;) {
    Poll();
    if (done && done()) {
      ranOutAt_ = -kForeverNs;
      return true;
    }
    Ns now = NowNs();
    if (now >= deadline) {
      ranOutAt_ = deadline;
      return false;
    }
    Ns until = deadline;
    for (EventSource* s : sources_)
      if (auto due = s->NextDueNs(now)) until = std::min(until, std::max(*due, now));
    if (display_ && ScreenChanged()) until = std::min(until, std::max(vga.NextFrameAt(), now));
    if (display_ && display_->ShowsBlinking() && shown_.blinks && !clock_->IsVirtual())
      until = std::min(until, vga.FrameTakenAt((vga.FrameShown() / kBlinkFrames + 1) * kBlinkFrames));
    // A signal noted since the poll point ends the program now, not after the wait.
    if (!exiting_ && termination_ && termination_->Pending()) continue;
    if (clock_->IsVirtual() && until >= kForeverNs) return false;  // nothing can ever happen
    Ms untilMs = MsFromNs(until);
    for (EventSource* s : sources_) s->BeforeWait(*this, untilMs);
    CollectWaitFds(fds);
    Readiness found = clock_->Block(fds, until);
    look_.Note(Now(), fds, found);
  }
}

Ns Machine::WaitStart() const {
  Ns now = NowNs();
  return now >= ranOutAt_ && now - ranOutAt_ < kWakeLateness ? ranOutAt_ : now;
}

bool Machine::Idle() const {
  if (!clock_->IsVirtual()) return false;
  Ns now = clock_->NowNs();
  for (EventSource* s : sources_)
    if (s->NextDueNs(now)) return false;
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

void Machine::Exit(int code) { throw ProgramExit{Finish(code)}; }

int Machine::Finish(int code) {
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
    RenderNow(true);
    for (auto& step : shutdownSteps_) {
      try {
        step();
      } catch (const ProgramExit&) {
      }
    }
  }
  return code == 0 ? failedExitCode_ : code;
}

void Machine::SetDisplay(std::unique_ptr<Display> display) {
  display_ = std::move(display);
  shownValid_ = false;
  shownVideo_.reset();
  if (display_ && display_->ShowsPixels()) shownVideo_ = std::make_unique<VideoMemory>();
}

ShownScreen Machine::FrameScreen() { return ScanOut(video, vga.Displayed()); }

bool Machine::ScreenChanged() {
  if (!shownValid_) return true;
  if (display_ && display_->ShowsBlinking() && shown_.blinks &&
      vga.FrameShown() / kBlinkFrames != shownFrame_ / kBlinkFrames)
    return true;
  if (shownVideo_ && (vga.Displayed() != shownRegisters_ || video.bytes != shownVideo_->bytes)) return true;
  return FrameScreen() != shown_;
}

void Machine::RenderNow(bool final) {
  if (!display_) return;
  // The last frame shows the registers as the program left them, the frame that would come next.
  DisplayRegisters registers = final ? vga.Current() : vga.Displayed();
  std::int64_t number = vga.FrameShown() + (final ? 1 : 0);
  ShownScreen now = ScanOut(video, registers);
  bool blinkMoved = display_->ShowsBlinking() && now.blinks && number / kBlinkFrames != shownFrame_ / kBlinkFrames;
  bool pixelsMoved = shownVideo_ && (registers != shownRegisters_ || video.bytes != shownVideo_->bytes);
  if (shownValid_ && now == shown_ && !blinkMoved && !pixelsMoved) return;
  display_->Render(DisplayFrame{now, video, registers, number, vga.FrameTakenAt(number), final});
  shown_ = now;
  shownValid_ = true;
  shownFrame_ = number;
  if (shownVideo_) {
    shownVideo_->bytes = video.bytes;
    shownRegisters_ = registers;
  }
}

void Machine::NameShownDocument(const std::string& name) {
  if (display_) display_->ShowDocumentName(name);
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
