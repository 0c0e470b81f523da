#pragma once
// DOS standard output. While it is the console, what the program writes is interpreted by the ANSI
// console into video memory and never reaches the host terminal as bytes. Redirected to a file or a
// pipe, it gets the bytes unchanged and the screen never sees them; they are buffered and go out
// within a frame of being written, once a frame at most while a stream of them runs (as a source
// of the machine), when the buffer is full, and at program end. Tests capture it.
#include <span>
#include <string>
#include <string_view>

#include "platform/machine/event_source.h"
#include "platform/machine/frame_deadline.h"

namespace pc {

class AnsiConsole;
class TeletypeCopy;

class StandardOutput final : public EventSource {
public:
  enum class Target { Console, HostFd, Capture };

  // What goes to the console is also given to the teletype copy (which copies only while no
  // display shows the screen).
  StandardOutput(AnsiConsole& ansi, TeletypeCopy& copy) : ansi_(ansi), copy_(copy) {}
  ~StandardOutput() override;

  void SetTarget(Target target, int fd = 1) { Flush(); target_ = target; fd_ = fd; }
  Target target() const { return target_; }
  // The host descriptor it goes to, when the target is one.
  int descriptor() const { return fd_; }

  void Write(std::string_view bytes);
  void Put(char c) { Write(std::string_view(&c, 1)); }
  void WriteLine(std::string_view text) { Write(text); Write("\r\n"); }
  void Flush();
  // Straight to a redirected or captured target, behind what is pending. A worker thread may call
  // it (one call at a time) while the program's own thread only polls: it never touches the buffer.
  void WriteThrough(std::string_view bytes);
  // The parts one after the other, to a host descriptor in as few writes as it takes.
  void WriteThrough(std::span<const std::string_view> parts);
  void Gather(Machine& machine) override;
  void BeforeWait(Machine& machine, Ms until) override;

  // What was written while the target was Capture.
  const std::string& captured() const { return captured_; }

private:
  AnsiConsole& ansi_;
  TeletypeCopy& copy_;
  Target target_ = Target::Console;
  int fd_ = 1;
  std::string pending_;  // buffered bytes for HostFd
  FrameDeadline deadline_;
  std::string captured_;
};

}  // namespace pc
