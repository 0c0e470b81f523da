#pragma once
// The one clock all waiting goes through. The real clock blocks in poll() on the host descriptors
// with the deadline as time-out; the virtual clock of the tests jumps straight to the deadline, so
// long waits cost nothing and no test depends on the machine's speed.
#include <cstdint>
#include <span>

#include "platform/types/units.h"

namespace pc {

// Calendar date and time of day as DOS hands them out.
struct DateTime {
  int year = 1980, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// What a wait found on its descriptors: bit i of `readable` is set when fds[i] could be read (the
// first 64). `known` is false when the wait did not look at them (the virtual clock, a wait cut
// short by a signal).
struct Readiness {
  std::uint64_t readable = 0;
  bool known = false;
};

class Clock {
public:
  virtual ~Clock() = default;
  // Milliseconds since the clock was made; never goes back.
  virtual Ms Now() const = 0;
  // Blocks until one of fds is readable or the clock reaches `until`, whichever is first; with
  // `until` not after now, looks at them without waiting. May return early (a signal); callers
  // re-check their condition.
  virtual Readiness Block(std::span<const int> fds, Ms until) = 0;
  // Blocks until fd can take bytes or the clock reaches `until`; may return early as Block does.
  virtual void BlockWritable(int fd, Ms until) = 0;
  // The local calendar date and time now.
  virtual DateTime Wall() const = 0;
  virtual bool IsVirtual() const = 0;
};

class RealClock final : public Clock {
public:
  RealClock();
  Ms Now() const override;
  Readiness Block(std::span<const int> fds, Ms until) override;
  void BlockWritable(int fd, Ms until) override;
  DateTime Wall() const override;
  bool IsVirtual() const override { return false; }

private:
  long long startNs_;
};

// Test clock: time moves only when the program waits. The wall clock starts at a chosen moment
// and moves with Now(); tests may set it (also backwards).
class VirtualClock final : public Clock {
public:
  explicit VirtualClock(DateTime start = {2026, 3, 14, 12, 0, 0, 0});
  Ms Now() const override { return now_; }
  Readiness Block(std::span<const int> fds, Ms until) override;
  // A far end cannot be waited for in virtual time: unless fd takes bytes now, the time passes.
  void BlockWritable(int fd, Ms until) override;
  DateTime Wall() const override;
  bool IsVirtual() const override { return true; }

  void Advance(Ms ms) { now_ += ms; }
  void SetWall(DateTime at);

private:
  Ms now_ = 0;
  DateTime wallBase_;
  Ms wallBaseAt_ = 0;
};

// Calendar helpers shared by the clocks and the DOS date services.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Adds ms to a date and time (ms >= 0).
DateTime AddMs(DateTime t, Ms ms);

}  // namespace pc
