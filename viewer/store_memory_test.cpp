#include "viewer/store_memory.h"

#include <gtest/gtest.h>

#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <vector>

#include "viewer/loader_support.h"

namespace sivo {
namespace {

// Pieces are carved one after the other: aligned, zeroed, charged at their rounded size, and none
// once the budget would be passed, also when a new region is needed.
TEST(StoreMemory, PiecesAreAlignedZeroedAndCharged) {
  TextStore store;
  MemoryBudget budget(1 << 20);
  {
    StoreMemory memory(store, budget);
    std::vector<std::uint8_t*> pieces;
    for (std::size_t n : {1, 16, 17, 300000}) {
      auto* p = static_cast<std::uint8_t*>(memory.Take(n));
      ASSERT_NE(p, nullptr) << n;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(p[i], 0) << n;
      p[n - 1] = 0xFF;
      pieces.push_back(p);
    }
    EXPECT_EQ(pieces[1] - pieces[0], 16);  // one region, one after the other
    EXPECT_EQ(pieces[2] - pieces[1], 16);
    EXPECT_EQ(budget.left(), (1u << 20) - (16 + 16 + 32 + 300000));
    EXPECT_EQ(memory.Take(budget.left() + 1), nullptr);
    EXPECT_NE(memory.Take(budget.left()), nullptr);
    EXPECT_EQ(budget.left(), 0u);
  }
  ReleaseRegions(store);
  EXPECT_EQ(store.regions, nullptr);
}

#if defined(__SANITIZE_ADDRESS__)
#define STORE_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STORE_CHECKED 1
#endif
#endif

#ifdef STORE_CHECKED
// Under the address checker what is not handed out of a region is out of bounds: the padding after
// a piece and the rest of the region.
TEST(StoreMemory, BytesPastAPieceAreOutOfBoundsUnderTheChecker) {
  TextStore store;
  MemoryBudget budget(1 << 20);
  {
    StoreMemory memory(store, budget);
    auto* p = static_cast<std::uint8_t*>(memory.Take(20));
    EXPECT_FALSE(__asan_address_is_poisoned(p + 19));
    EXPECT_TRUE(__asan_address_is_poisoned(p + 20));   // padding to 32
    EXPECT_TRUE(__asan_address_is_poisoned(p + 32));   // not handed out yet
    auto* q = static_cast<std::uint8_t*>(memory.Take(8));
    EXPECT_EQ(q, p + 32);
    EXPECT_FALSE(__asan_address_is_poisoned(q));
  }
  ReleaseRegions(store);
}
#endif

}  // namespace
}  // namespace sivo
