/*
 * Checks that a wait on the virtual clock jumps from event to event, gathers the sources at each
 * stop and ends at its condition or its deadline, whichever comes first. Ticks is the event
 * source: it counts the moments that have passed and names the next one.
 */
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
