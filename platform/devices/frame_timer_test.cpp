#include "platform/devices/frame_timer.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

// Frames are 1/70.08 s apart to the nanosecond, also far into a long run: no whole-millisecond
// steps, and no drift however many frames have passed.
TEST(FrameTimer, FramesAreEvenlySpacedToTheNanosecond) {
  FrameTimer frames;
  for (std::int64_t k : {std::int64_t{1}, std::int64_t{7008}, std::int64_t{70} * 3600 * 24 * 400}) {
    Ns gap = frames.End(k + 1) - frames.End(k);
    EXPECT_GE(gap.count(), 14269406) << k;
    EXPECT_LE(gap.count(), 14269407) << k;
    EXPECT_EQ(frames.IndexAt(frames.End(k)), k);
    EXPECT_EQ(frames.IndexAt(frames.End(k) - Ns{1}), k - 1);
  }
  EXPECT_EQ(frames.End(7008), NsFromMs(100000));  // 7008 frames are exactly 100 s
}

// A new anchor changes the frames from it on and keeps those before; numbers only go up.
TEST(FrameTimer, AnAnchorTakesOverFromItsFrame) {
  FrameTimer frames;
  const Ns oldEnd3 = frames.End(3);
  frames.Anchor(4, frames.End(3) + NsFromMs(5), FramePeriod::Hertz(60));
  EXPECT_EQ(frames.End(3), oldEnd3);
  EXPECT_EQ(frames.End(4), oldEnd3 + NsFromMs(5));
  EXPECT_EQ(frames.End(64) - frames.End(4), NsFromMs(1000));  // 60 frames a second now
  EXPECT_EQ(frames.IndexAt(oldEnd3 + NsFromMs(4)), 3);
  EXPECT_EQ(frames.IndexAt(frames.End(4)), 4);
  EXPECT_EQ(frames.IndexAt(frames.End(2)), 2);
}

}  // namespace
}  // namespace pc
