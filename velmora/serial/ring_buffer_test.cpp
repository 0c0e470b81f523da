/*
 * Checks the ring through Put, Get and its public indexes: an empty read, the wrap of the indexes
 * and the loss of the oldest byte on overflow.
 */
#include "velmora/serial/ring_buffer.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace velmora {
namespace {

struct RingTest : ::testing::Test {
  std::unique_ptr<pc::Machine> machine = pc::MakeTestMachine();
  std::vector<int> Drain(RingBuffer& ring) {
    std::vector<int> out;
    std::uint8_t b = 0;
    while (ring.Get(*machine, b)) out.push_back(b);
    return out;
  }
};

TEST_F(RingTest, EmptyGetChangesNothing) {
  RingBuffer ring(4);
  std::uint8_t b = 77;
  EXPECT_FALSE(ring.Get(*machine, b));
  EXPECT_EQ(b, 77);
  EXPECT_EQ(ring.readPos, 0);
  EXPECT_EQ(ring.count, 0);
}

// The first three bytes leave both indexes at 3. Byte 4 then fills slot 3 and 5 to 7 fill slots 0
// to 2, which brings writePos back to 3.
TEST_F(RingTest, WrapsKeepingOrder) {
  RingBuffer ring(4);
  for (int i = 1; i <= 3; ++i) ring.Put(static_cast<std::uint8_t>(i));
  EXPECT_EQ(Drain(ring), (std::vector<int>{1, 2, 3}));
  for (int i = 4; i <= 7; ++i) ring.Put(static_cast<std::uint8_t>(i));
  EXPECT_EQ(ring.writePos, 3);
  EXPECT_EQ(Drain(ring), (std::vector<int>{4, 5, 6, 7}));
}

// The 60001st Put overwrites value 0, so the first byte read is 1.
TEST_F(RingTest, OverflowLosesTheOldestAndKeepsArrivalOrder) {
  RingBuffer ring(60000);
  for (int i = 0; i < 60001; ++i) ring.Put(static_cast<std::uint8_t>(i % 251));
  EXPECT_EQ(ring.count, 60000);
  std::vector<int> got = Drain(ring);
  ASSERT_EQ(got.size(), 60000u);
  for (int i = 0; i < 60000; ++i) ASSERT_EQ(got[i], (i + 1) % 251) << i;
}

}  // namespace
}  // namespace velmora
