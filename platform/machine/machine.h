#pragma once
// The little PC one program runs on: plain memory where the PC has plain memory, devices behind
// one port bus, interrupts delivered at poll points, one clock for all waiting, and the exit chain.
// One Machine per process (made by the program's main); tests make a fresh one each.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/console/ansi_console.h"
#include "platform/console/keyboard.h"
#include "platform/console/mouse_wheel.h"
#include "platform/console/screen_console.h"
#include "platform/console/standard_output.h"
#include "platform/console/teletype_copy.h"
#include "platform/devices/game_port.h"
#include "platform/devices/mouse.h"
#include "platform/devices/pic8259.h"
#include "platform/devices/printer_port.h"
#include "platform/devices/speaker.h"
#include "platform/devices/vga.h"
#include "platform/dos/child_program.h"
#include "platform/dos/program_args.h"
#include "platform/dos/program_environment.h"
#include "platform/machine/bios_data_area.h"
#include "platform/machine/clock.h"
#include "platform/machine/event_source.h"
#include "platform/machine/exit_chain.h"
#include "platform/machine/frame_deadline.h"
#include "platform/machine/port_bus.h"
#include "platform/machine/readiness_look.h"
#include "platform/machine/scan_out.h"
#include "platform/machine/text_plane.h"
#include "platform/machine/termination_notice.h"
#include "platform/machine/vector_table.h"
#include "platform/machine/video_memory.h"

namespace pc {

class Display;
class HostLine;
class Uart8250;

class Machine {
public:
  explicit Machine(std::unique_ptr<Clock> clock);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Clock& clock() { return *clock_; }
  Ms Now() const { return clock_->Now(); }
  Ns NowNs() const { return clock_->NowNs(); }

  // --- waiting: every wait of every program goes through these ---
  // A poll point: gathers host input, delivers pending interrupts, draws a due frame, and ends the
  // program through the exit chain when a termination signal arrived.
  void Poll();
  // Poll points so far: a device can tell that the program has waited since it last looked.
  std::uint64_t polls() const { return polls_; }
  // Waits until done() is true (tested at every poll point) or the clock reaches the deadline, an
  // absolute moment; returns done(). With no condition it waits the whole time. Costs no CPU
  // while nothing happens. The one wait primitive: every other wait is this one.
  bool WaitUntil(Ns deadline, const std::function<bool()>& done = {});
  bool WaitUntil(Ms deadline, const std::function<bool()>& done = {}) { return WaitUntil(NsFromMs(deadline), done); }
  // Waits ms from now, to the nanosecond (not from the whole millisecond now falls in). Right
  // after a wait that ran to its deadline, "now" is that deadline: the host wakes a program some
  // microseconds late, and waits in a row (1,000 x DELAY 10) must not add that up.
  bool WaitFor(Ms ms, const std::function<bool()>& done = {}) { return WaitUntil(WaitStart() + NsFromMs(ms), done); }
  void WaitMs(Ms ms) { WaitFor(ms); }
  // True when nothing can ever happen any more: the clock is virtual and no source is due.
  bool Idle() const;

  void AddSource(EventSource* source);
  void RemoveSource(EventSource* source);

  // Whether a source should read its descriptor at this poll point, as the machine's latest look
  // at it says (the poll of a wait, or the look a poll point takes when the last one is a frame
  // old; see readiness_look.h). A source that reads only when this says so makes no failed reads
  // while its host is silent.
  bool ShouldRead(int fd) { return look_.ShouldRead(fd); }

  // --- interrupts ---
  void DisableInterrupts() { interruptsEnabled_ = false; }
  void EnableInterrupts();
  bool InterruptsEnabled() const { return interruptsEnabled_; }
  // Runs the vector handlers of every pending, unmasked request (only while interrupts are on).
  void DeliverInterrupts();

  // --- program end ---
  // Runs the exit chain, then the platform's own shutdown (last frame, PC_SCREEN, terminal
  // restored, standard output flushed), then throws ProgramExit{code}.
  [[noreturn]] void Exit(int code);
  // The same end without the throw, for a program that returned: the exit code to end with.
  int Finish(int code);
  // Platform shutdown steps, run in the order added, after the exit chain.
  void AddShutdownStep(std::function<void()> step) { shutdownSteps_.push_back(std::move(step)); }
  bool exiting() const { return exiting_; }
  // A shutdown step that found something lost (bytes a line could not send): a program that
  // ends with code 0 ends with this code instead.
  void FailCleanExit(int code) { failedExitCode_ = code; }

  // --- host ---
  // Where termination signals are noted (the host's handler); none: they never end the program.
  void SetTerminationNotice(TerminationNotice* notice) { termination_ = notice; }
  void SetDisplay(std::unique_ptr<Display> display);
  Display* display() { return display_.get(); }
  // The name of what the program shows now, for the display (a window's title).
  void NameShownDocument(const std::string& name);
  // Draws the screen now if it changed; at program end with the registers as they stand (the
  // frame that would come next).
  void RenderNow(bool final = false);
  // The screen as the next frame shows it: video memory through the registers as they stand now.
  ShownScreen NextScreen() const { return ScanOut(video, vga.Current()); }

  // --- serial ports: COM1 at 0x3F8 (IRQ 4), COM2 at 0x2F8 (IRQ 3), bases in the BIOS data area ---
  Uart8250& Com(int index);
  void SetComLine(int index, std::unique_ptr<HostLine> line);

  // --- programs the program starts (a file transfer); none: nothing can be started ---
  void SetProgramStarter(std::unique_ptr<ProgramStarter> starter) { programStarter_ = std::move(starter); }
  ProgramStarter* programStarter() { return programStarter_.get(); }

  // --- the PC's parts ---
  BiosDataArea bda;
  VideoMemory video;
  TextScreen screen{video, bda};
  PortBus bus;
  Vga vga{*this};
  GamePort gamePort{*this};
  Mouse mouse;
  VectorTable vectors;
  Pic8259 pic;
  ExitChain exitChain;
  ProgramArgs args;
  ProgramEnvironment environment;
  Speaker speaker;
  PrinterPort printer;  // LPT1
  Keyboard keyboard{*this};
  MouseWheel wheel;
  AnsiConsole ansi{*this};
  // The console's teletype output as lines, while no display shows the screen (set by the host).
  TeletypeCopy teletype;
  StandardOutput standardOutput{ansi, teletype};
  Console console{*this};

  // The console's cursor, 0-based, as kept in the BIOS data area for page 0; moving it also moves
  // the hardware cursor (CRT controller 0Eh/0Fh), which is what the displays show.
  int CursorCol0() const { return bda.Read8(bda::kCursorPos); }
  int CursorRow0() const { return bda.Read8(bda::kCursorPos + 1); }
  void SetCursor0(int col0, int row0) {
    bda.Write8(bda::kCursorPos, static_cast<std::uint8_t>(col0));
    bda.Write8(bda::kCursorPos + 1, static_cast<std::uint8_t>(row0));
    vga.SetCursorLocation(screen.Plane().CellAddress(col0, row0));
  }

private:
  // The screen of the frame on the display now, as the display will be given it.
  ShownScreen FrameScreen();
  bool ScreenChanged();
  // The descriptors the sources wait on, and the signals' wake-up descriptor.
  void CollectWaitFds(std::vector<int>& fds) const;
  // On the real clock, looks at the descriptors without waiting when the latest look is a frame
  // old.
  void LookIfStale();
  void InitBiosDataArea();
  // Where a wait for a span of time starts: the deadline the last wait ran to, when the program
  // has gone on from it for less than a host's wake-up lateness, else now.
  Ns WaitStart() const;

  std::unique_ptr<Clock> clock_;
  std::vector<EventSource*> sources_;
  std::vector<std::function<void()>> shutdownSteps_;
  std::unique_ptr<Display> display_;
  TerminationNotice* termination_ = nullptr;
  std::array<std::unique_ptr<Uart8250>, 2> com_;
  std::unique_ptr<ProgramStarter> programStarter_;
  bool interruptsEnabled_ = true;
  std::uint64_t polls_ = 0;
  bool delivering_ = false;
  bool exiting_ = false;
  int failedExitCode_ = 0;
  std::int64_t shownFrame_ = -1;
  ShownScreen shown_{};
  bool shownValid_ = false;
  // What a display of pixels was given last: video memory and the registers.
  std::unique_ptr<VideoMemory> shownVideo_;
  DisplayRegisters shownRegisters_{};
  ReadinessLook look_;
  Ns ranOutAt_ = -kForeverNs;  // the deadline the latest wait ran to; -forever when it ended early
};

// A fresh machine on the virtual clock, for tests.
std::unique_ptr<Machine> MakeTestMachine(DateTime wallStart = {2026, 3, 14, 12, 0, 0, 0});

}  // namespace pc
