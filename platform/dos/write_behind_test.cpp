#include "platform/dos/write_behind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc {
namespace {

// Writes of every size, smaller and larger than a block, arrive whole and in order; the sink is
// only ever given full blocks until the end.
TEST(WriteBehind, DeliversEverythingInOrder) {
  std::string delivered;
  std::vector<std::size_t> sizes;
  std::string written;
  {
    WriteBehind behind(
        [&](std::string_view b) {
          delivered.append(b);
          sizes.push_back(b.size());
          return true;
        },
        1000);
    for (int i = 0; i < 2000; ++i) {
      std::string piece(static_cast<std::size_t>(i * 37 % 2500), static_cast<char>('a' + i % 26));
      EXPECT_TRUE(behind.Write(piece));
      written += piece;
    }
    EXPECT_TRUE(behind.Finish());
    EXPECT_EQ(delivered, written);  // Finish waited for the last block
    behind.Write("tail");           // the destructor writes what is left
  }
  EXPECT_EQ(delivered, written + "tail");
  for (std::size_t i = 0; i + 2 < sizes.size(); ++i) EXPECT_EQ(sizes[i], 1000u) << i;
}

TEST(WriteBehind, ReportsAFailedWrite) {
  int calls = 0;
  WriteBehind behind([&calls](std::string_view) { return ++calls < 2; }, 4);
  for (int i = 0; i < 10; ++i) behind.Write("abcdef");
  EXPECT_FALSE(behind.Finish());
  EXPECT_FALSE(behind.Write("more"));
  EXPECT_EQ(calls, 2);  // nothing is written after the failure
}

}  // namespace
}  // namespace pc
