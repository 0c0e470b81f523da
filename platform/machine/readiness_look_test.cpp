#include "platform/machine/readiness_look.h"

#include <gtest/gtest.h>

#include "platform/machine/frame_deadline.h"

namespace pc {
namespace {

TEST(ReadinessLook, WithoutAKnownLookEveryDescriptorIsRead) {
  ReadinessLook look;
  EXPECT_TRUE(look.ShouldRead(5));
  EXPECT_TRUE(look.ShouldRead(5));
  look.Note(10, {5}, Readiness{0, false});  // the virtual clock, or a wait cut short
  EXPECT_TRUE(look.ShouldRead(5));
  EXPECT_TRUE(look.ShouldRead(-1));
}

TEST(ReadinessLook, WhatALookFoundIsReadOnceAndNothingElse) {
  ReadinessLook look;
  look.Note(0, {7, 3, 9}, Readiness{0b101, true});  // 7 and 9 readable, 3 not
  EXPECT_FALSE(look.ShouldRead(3));
  EXPECT_TRUE(look.ShouldRead(9));
  EXPECT_FALSE(look.ShouldRead(9));  // a second read needs a new look
  EXPECT_TRUE(look.ShouldRead(7));
  EXPECT_TRUE(look.ShouldRead(4));   // not looked at: read
  EXPECT_TRUE(look.ShouldRead(-1));  // no descriptor: read
  look.Note(5, {3}, Readiness{0b1, true});
  EXPECT_TRUE(look.ShouldRead(3));
  EXPECT_TRUE(look.ShouldRead(7));  // the new look did not take 7 in
}

TEST(ReadinessLook, OnlyTheFirst64DescriptorsHaveABit) {
  std::vector<int> fds;
  for (int fd = 100; fd < 166; ++fd) fds.push_back(fd);
  ReadinessLook look;
  look.Note(0, fds, Readiness{0, true});
  EXPECT_FALSE(look.ShouldRead(163));  // index 63: looked at, nothing found
  EXPECT_TRUE(look.ShouldRead(164));   // index 64: beyond the bits, read
}

TEST(ReadinessLook, ALookIsStaleAFrameLater) {
  ReadinessLook look;
  EXPECT_TRUE(look.Stale(kFrameMs));
  look.Note(100, {}, Readiness{0, true});
  EXPECT_FALSE(look.Stale(100 + kFrameMs - 1));
  EXPECT_TRUE(look.Stale(100 + kFrameMs));
  look.Note(200, {}, Readiness{0, false});  // an unknown look still counts as one
  EXPECT_FALSE(look.Stale(200));
}

}  // namespace
}  // namespace pc
