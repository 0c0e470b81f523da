#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace pc {
namespace {

// Something due at given moments on the clock.
class Ticks : public EventSource {
public:
  explicit Ticks(std::vector<Ms> at) : at_(std::move(at)) {}
  // A late call catches up on several moments at once, so fired counts moments and not calls.
  void Gather(Machine& m) override {
    while (next_ < at_.size() && m.Now() >= at_[next_]) ++next_, ++fired;
  }
  std::optional<Ms> NextDue(Ms) const override {
    // With no moment left there is nothing to wake for, which lets the machine count as idle.
    return next_ < at_.size() ? std::optional<Ms>(at_[next_]) : std::nullopt;
  }
  int fired = 0;

private:
  std::vector<Ms> at_;
  std::size_t next_ = 0;
};

TEST(VirtualClockWait, DeadlinesAndConditions) {
  auto m = MakeTestMachine();
  EXPECT_FALSE(m->WaitUntil(500));
  EXPECT_EQ(m->Now(), 500);
  m->WaitMs(65000);  // a long DELAY costs nothing
  EXPECT_EQ(m->Now(), 65500);
  EXPECT_FALSE(m->WaitUntil(100));  // a deadline already past: one poll, no time
  EXPECT_EQ(m->Now(), 65500);
  // The condition already holds, so the clock must not move.
  EXPECT_TRUE(m->WaitUntil(70000, [] { return true; }));
  EXPECT_EQ(m->Now(), 65500);
}

// A wait for n ms lasts n ms from the moment it starts, to the nanosecond, so that waits in a row
// add up exactly; a deadline in ms is that moment exactly.
TEST(VirtualClockWait, WaitsEndAtExactDeadlines) {
  auto m = MakeTestMachine();
  const Ns start = Ns{2750001};  // between whole milliseconds
  m->WaitUntil(start);
  for (int i = 0; i < 1000; ++i) m->WaitFor(10);
  EXPECT_EQ(m->NowNs(), start + NsFromMs(10000));
  EXPECT_EQ(m->Now(), 10002);
  m->WaitUntil(Ms{20000});
  EXPECT_EQ(m->NowNs(), NsFromMs(20000));
  EXPECT_FALSE(m->WaitFor(kForever, [] { return false; }));  // nothing can come: no overflow
}

// A host clock that wakes every wait 80 us after its deadline, as a busy host does.
class LateClock final : public Clock {
public:
  Ns NowNs() const override { return now_; }
  Readiness Block(std::span<const int>, Ns until) override {
    if (until > now_) now_ = until + kLate;
    return {};
  }
  void BlockWritable(int, Ms until) override { Block({}, NsFromMs(until)); }
  DateTime Wall() const override { return {}; }
  bool IsVirtual() const override { return false; }

  static constexpr Ns kLate{80000};
  Ns now_{0};
};

TEST(RealClockWait, LateWakeUpsDoNotAddUpButWorkBetweenWaitsCounts) {
  auto clock = std::make_unique<LateClock>();
  LateClock& c = *clock;
  Machine m(std::move(clock));
  for (int i = 0; i < 1000; ++i) m.WaitFor(10);
  EXPECT_EQ(m.NowNs(), NsFromMs(10000) + LateClock::kLate);
  c.now_ += NsFromMs(3);  // the program works 3 ms before it waits again
  Ns start = m.NowNs();
  m.WaitFor(10);
  EXPECT_EQ(m.NowNs(), start + NsFromMs(10) + LateClock::kLate);
  m.WaitFor(10, [] { return true; });  // a wait that ends early is no start for the next
  c.now_ += Ns{500000};
  start = m.NowNs();
  m.WaitFor(10);
  EXPECT_EQ(m.NowNs(), start + NsFromMs(10) + LateClock::kLate);
}

TEST(VirtualClockWait, WakesAtTheEventNotTheDeadline) {
  auto m = MakeTestMachine();
  Ticks ticks({120, 300, 301});
  m->AddSource(&ticks);
  EXPECT_TRUE(m->WaitUntil(5000, [&] { return ticks.fired == 1; }));
  EXPECT_EQ(m->Now(), 120);
  EXPECT_TRUE(m->WaitUntil(5000, [&] { return ticks.fired == 3; }));
  EXPECT_EQ(m->Now(), 301);
  // No fourth tick exists, so the wait runs to its deadline and reports false.
  EXPECT_FALSE(m->WaitUntil(1000, [&] { return ticks.fired == 4; }));
  EXPECT_EQ(m->Now(), 1000);
  EXPECT_TRUE(m->Idle());
  // Removed while both live, since the machine holds only a pointer to this local.
  m->RemoveSource(&ticks);
}

TEST(VirtualClockWait, EverySourceIsGatheredHoweverMany) {
  auto m = MakeTestMachine();
  std::vector<Ticks> sources(100, Ticks({10}));
  // The vector no longer grows, so these addresses stay valid until removal.
  for (Ticks& t : sources) m->AddSource(&t);
  m->WaitMs(10);
  for (std::size_t i = 0; i < sources.size(); ++i) EXPECT_EQ(sources[i].fired, 1) << i;
  for (Ticks& t : sources) m->RemoveSource(&t);
}

TEST(VirtualClockWait, AWaitForeverWithNothingToComeReturns) {
  auto m = MakeTestMachine();
  EXPECT_TRUE(m->Idle());
  // Neither an event nor a deadline could end this wait; it must give up instead of hanging.
  EXPECT_FALSE(m->WaitUntil(kForever, [] { return false; }));
}

TEST(VirtualClockWait, WallTimeMovesWithTheClockAndCanBeSet) {
  auto clock = std::make_unique<VirtualClock>(DateTime{2024, 2, 28, 23, 59, 59, 0});
  // Keeps access to the clock after its ownership has moved away.
  VirtualClock& c = *clock;
  Machine m(std::move(clock));
  m.WaitMs(1000);
  DateTime t = c.Wall();
  EXPECT_EQ(t.month * 100 + t.day, 229);  // leap day
  c.SetWall({2025, 1, 1, 8, 0, 0, 0});
  m.WaitMs(61000);
  t = c.Wall();
  // 8:00:00 plus 61 seconds is 8:01:01, hence 801 here and second 1 below.
  EXPECT_EQ(t.year * 10000 + t.hour * 100 + t.minute, 20250000 + 801);
  EXPECT_EQ(t.second, 1);
}

}  // namespace
}  // namespace pc
