/*
 * Measures time, waits on host descriptors and does calendar arithmetic, once against the kernel's
 * clocks and once against a counter that moves only when told to. Real elapsed time comes from the
 * monotonic clock, so changing the host's date moves no deadline. The virtual date is worked out
 * on demand from a base date and the time passed since that base was set.
 */
#include "platform/machine/clock.h"

#include <poll.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>

namespace pc {

namespace {
constexpr long long kNsPerSecond = 1000000000LL;
// The kernel may end a timed wait this much after its deadline (the default is 50 us).
constexpr unsigned long kTimerSlackNs = 1000;

long long MonotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

// What is left until the deadline, capped at an hour (a longer wait simply waits again).
timespec TimeLeft(Ns now, Ns until) {
  long long left = std::min<long long>((until - now).count(), 3600 * kNsPerSecond);
  return {static_cast<time_t>(left / kNsPerSecond), static_cast<long>(left % kNsPerSecond)};
}
}  // namespace

RealClock::RealClock() : startNs_(MonotonicNs()) { ::prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0); }

Ns RealClock::NowNs() const { return Ns{MonotonicNs() - startNs_}; }

Readiness RealClock::Block(std::span<const int> fds, Ns until) {
  Ns now = NowNs();
  bool look = until <= now;
  constexpr std::size_t kWatched = 64;
  pollfd pfds[kWatched];
  // Negative descriptors are left out of pfds, so this maps an entry back to its index in fds:
  // with {-1, 7}, descriptor 7 is pfds[0] but sets bit 1.
  std::size_t position[kWatched];
  std::size_t n = 0;
  for (std::size_t i = 0; i < fds.size() && i < kWatched; ++i)
    if (fds[i] >= 0) {
      pfds[n] = {fds[i], POLLIN, 0};
      position[n++] = i;
    }
  if (n == 0 && look) return {0, true};
  timespec left = look ? timespec{} : TimeLeft(now, until);
  if (ppoll(pfds, n, &left, nullptr) < 0) return {};
  Readiness found{0, true};
  // Hang-ups and errors count as readable too; ppoll() reports them unasked.
  for (std::size_t k = 0; k < n; ++k)
    if (pfds[k].revents != 0) found.readable |= std::uint64_t{1} << position[k];
  return found;
}

void RealClock::BlockWritable(int fd, Ms until) {
  Ns now = NowNs();
  if (NsFromMs(until) <= now) return;
  pollfd p{fd, POLLOUT, 0};
  timespec left = TimeLeft(now, NsFromMs(until));
  // A negative fd gives a count of 0, which makes this a plain sleep.
  ppoll(&p, fd >= 0 ? 1 : 0, &left, nullptr);
}

DateTime RealClock::Wall() const {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
          local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 10000000L)};
}

VirtualClock::VirtualClock(DateTime start) : wallBase_(start) {}

Readiness VirtualClock::Block(std::span<const int>, Ns until) {
  if (until > now_) now_ = until;
  return {};
}

void VirtualClock::BlockWritable(int fd, Ms until) {
  pollfd p{fd, POLLOUT, 0};
  if (fd >= 0 && poll(&p, 1, 0) == 1) return;
  Block({}, NsFromMs(until));
}

// Starting from the base each time keeps the part under 10 ms that AddMs drops from adding up.
DateTime VirtualClock::Wall() const { return AddMs(wallBase_, Now() - wallBaseAt_); }

void VirtualClock::SetWall(DateTime at) {
  wallBase_ = at;
  wallBaseAt_ = Now();
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  // Month 0 gives index 11, month 13 index 0.
  return kDays[((month - 1) % 12 + 12) % 12];  // a month out of range never reads outside
}

// Carries upward from the hundredths: 28 February 2026 23:59:59.99 plus 10 ms makes centis 100,
// secs 60, mins 60, hours 24 and days 1, so 1 March 00:00:00.00.
DateTime AddMs(DateTime t, Ms ms) {
  Ms centis = t.hundredths + ms / 10;
  Ms secs = t.second + centis / 100;
  t.hundredths = static_cast<int>(centis % 100);
  Ms mins = t.minute + secs / 60;
  t.second = static_cast<int>(secs % 60);
  Ms hours = t.hour + mins / 60;
  t.minute = static_cast<int>(mins % 60);
  Ms days = hours / 24;
  t.hour = static_cast<int>(hours % 24);
  while (days-- > 0) {
    if (++t.day > DaysInMonth(t.year, t.month)) {
      t.day = 1;
      if (++t.month > 12) { t.month = 1; ++t.year; }
    }
  }
  return t;
}

}  // namespace pc
