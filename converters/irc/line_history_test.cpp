// The history of written lines: the newest of equal lines is found, runs are followed line by
// line, and a line more than kLines back is gone.
#include "converters/irc/line_history.h"

#include <gtest/gtest.h>

namespace sivoirc {
namespace {

TEST(LineHistory, FindsTheNewestAndForgetsBeyondItsBound) {
  LineHistory history;
  EXPECT_EQ(history.Find(7), -1);
  for (std::uint64_t h : {7, 8, 9, 8}) history.Add(h);
  EXPECT_EQ(history.Find(8), 0);  // the newest of the two
  EXPECT_EQ(history.Find(7), 3);
  EXPECT_TRUE(history.At(2, 8));   // 7 8 9 8: two steps back from the newest
  EXPECT_FALSE(history.At(4, 7));  // before the first line
  for (std::uint64_t h = 100; h < 100 + LineHistory::kLines - 4; ++h) history.Add(h);
  EXPECT_EQ(history.Find(7), static_cast<long>(LineHistory::kLines) - 1);  // the oldest kept
  history.Add(5000);
  EXPECT_EQ(history.Find(7), -1);
  EXPECT_FALSE(history.At(static_cast<long>(LineHistory::kLines), 7));
}

}  // namespace
}  // namespace sivoirc
