// Frames meeting a stand-in display of 60 Hz on the virtual clock, as the frame log records them.
#include "platform/host/display/paced_display.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/machine/machine.h"

namespace pc::host {
namespace {

constexpr std::uint16_t kStatus = 0x3DA, kCrtc = 0x3D4;
constexpr Ns kRefresh{16666666};  // 1/60 s, rounded down

// A program that moves the picture down one character row (16 scan lines) at the end of every
// retrace, as a smooth scroller does, for `frames` frames.
void ScrollEveryFrame(Machine& m, int frames) {
  for (int i = 1; i <= frames; ++i) {
    while ((m.bus.In8(kStatus) & 0x08) == 0) {}
    while ((m.bus.In8(kStatus) & 0x08) != 0) {}
    auto start = static_cast<std::uint16_t>(i * 80);
    m.bus.Out16(kCrtc, static_cast<std::uint16_t>(0x0C | (start & 0xFF00)));
    m.bus.Out16(kCrtc, static_cast<std::uint16_t>(0x0D | (start & 0xFF) << 8));
  }
}

std::vector<FrameStamp> ScrollAndLog(bool followRefresh) {
  auto m = MakeTestMachine();
  std::vector<FrameStamp> log;
  RefreshTimes refresh{NsFromMs(3), FramePeriod::Hertz(60)};
  auto display = std::make_unique<PacedDisplay>(refresh, [&log](const FrameStamp& s) { log.push_back(s); });
  m->AddSource(display.get());
  m->SetDisplay(std::move(display));
  if (followRefresh) FollowRefresh(m->vga, refresh);
  ScrollEveryFrame(*m, 140);
  m->WaitMs(100);
  return log;
}

TEST(PacedDisplay, FollowingTheRefreshEveryFrameIsPresentedOnceAndMovesEvenly) {
  std::vector<FrameStamp> log = ScrollAndLog(true);
  ASSERT_GE(log.size(), 130u);
  // After the first picture (frame 0), the frame whose retrace the program waited for first is
  // the same picture again and not presented; from then on every frame is new.
  for (std::size_t i = 2; i < log.size(); ++i) {
    EXPECT_EQ(log[i].number, log[i - 1].number + 1) << i;
    Ns gap = log[i].presented - log[i - 1].presented;
    EXPECT_GE(gap, kRefresh) << i;
    EXPECT_LE(gap, kRefresh + Ns{1}) << i;
    EXPECT_EQ(log[i].scroll.y - log[i - 1].scroll.y, 16) << i;
    EXPECT_GE(log[i].presented, log[i].modelled);
    EXPECT_LT(log[i].presented - log[i].modelled, kRefresh);
  }
}

// At the VGA's own 70.08 Hz each refresh shows the newest frame due then: one frame in about
// seven is never seen, none is shown twice, and none waits longer than a refresh.
TEST(PacedDisplay, AtTheVgaRateEachRefreshShowsTheNewestFrame) {
  std::vector<FrameStamp> log = ScrollAndLog(false);
  ASSERT_GE(log.size(), 110u);
  int skipped = 0;
  for (std::size_t i = 1; i < log.size(); ++i) {
    std::int64_t step = log[i].number - log[i - 1].number;
    EXPECT_TRUE(step == 1 || step == 2) << i;
    skipped += static_cast<int>(step - 1);
    EXPECT_EQ(log[i].scroll.y - log[i - 1].scroll.y, 16 * step) << i;
    EXPECT_GT(log[i].presented, log[i - 1].presented);
    EXPECT_LT(log[i].presented - log[i].modelled, kRefresh);
  }
  double share = static_cast<double>(skipped) / static_cast<double>(log.back().number - log.front().number);
  EXPECT_NEAR(share, 1 - 60 / 70.08, 0.02);
}

// A frame taken before a refresh but handed over only after that refresh showed another (a
// machine that woke late) is shown at the next refresh, not a second one at the same.
TEST(PacedDisplay, AFrameHandedOverLateWaitsForTheNextRefresh) {
  auto m = MakeTestMachine();
  std::vector<FrameStamp> log;
  PacedDisplay display({Ns{0}, FramePeriod::Hertz(60)}, [&log](const FrameStamp& s) { log.push_back(s); });
  ShownScreen screen{};
  DisplayRegisters registers;
  display.Render(DisplayFrame{screen, m->video, registers, 1, NsFromMs(10)});
  m->WaitUntil(kRefresh + Ns{2});
  display.Gather(*m);
  display.Render(DisplayFrame{screen, m->video, registers, 2, NsFromMs(16)});
  display.Gather(*m);
  const Ns second{33333333};  // 2/60 s
  EXPECT_EQ(display.NextDueNs(m->NowNs()), second);
  m->WaitUntil(second);
  display.Gather(*m);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].presented, kRefresh);
  EXPECT_EQ(log[1].presented, second);
}

}  // namespace
}  // namespace pc::host
