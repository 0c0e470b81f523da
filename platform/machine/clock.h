#pragma once
// The one clock all waiting goes through. Deadlines are absolute moments to the nanosecond: the
// real clock blocks in ppoll() on the host descriptors until the deadline, not a rounded time-out
// after it; the virtual clock of the tests jumps straight to the deadline, so long waits cost
// nothing and no test depends on the machine's speed.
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
  // Nanoseconds since the clock was made; never goes back.
  virtual Ns NowNs() const = 0;
  // Whole milliseconds since the clock was made.
  Ms Now() const { return MsFromNs(NowNs()); }
  // Blocks until one of fds is readable or the clock reaches `until`, whichever is first; with
  // `until` not after now, looks at them without waiting. May return early (a signal); callers
  // re-check their condition.
  virtual Readiness Block(std::span<const int> fds, Ns until) = 0;
  // Blocks until fd can take bytes or the clock reaches `until`; may return early as Block does.
  virtual void BlockWritable(int fd, Ms until) = 0;
  // The local calendar date and time now.
  virtual DateTime Wall() const = 0;
  virtual bool IsVirtual() const = 0;
};

class RealClock final : public Clock {
public:
  // Also narrows the thread's timer slack, so that a wait ends within microseconds of its deadline.
  RealClock();
  Ns NowNs() const override;
  Readiness Block(std::span<const int> fds, Ns until) override;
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
  Ns NowNs() const override { return now_; }
  Readiness Block(std::span<const int> fds, Ns until) override;
  // A far end cannot be waited for in virtual time: unless fd takes bytes now, the time passes.
  void BlockWritable(int fd, Ms until) override;
  DateTime Wall() const override;
  bool IsVirtual() const override { return true; }

  void Advance(Ms ms) { now_ += NsFromMs(ms); }
  void SetWall(DateTime at);

private:
  Ns now_{0};
  DateTime wallBase_;
  Ms wallBaseAt_ = 0;
};

// Calendar helpers shared by the clocks and the DOS date services.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Adds ms to a date and time (ms >= 0).
DateTime AddMs(DateTime t, Ms ms);

}  // namespace pc
