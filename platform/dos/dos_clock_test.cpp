/*
 * Checks the packed date form in both directions, including values outside its range, and that
 * GetDateTime follows the machine's clock.
 */
#include "platform/dos/dos_clock.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace pc {
namespace {

// Hundredths are left out because the packed form has no bits for them.
bool Same(const DateTime& a, const DateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second;
}

TEST(DosClock, PacksAndUnpacks) {
  struct Case {
    DateTime t;
    std::uint32_t packed;
    DateTime back;  // what unpacking gives
  } cases[] = {
      {{1980, 1, 1, 0, 0, 0}, 0x00210000u, {1980, 1, 1, 0, 0, 0}},
      {{2026, 3, 14, 12, 34, 56},
       (46u << 25) | (3u << 21) | (14u << 16) | (12u << 11) | (34u << 5) | 28u,
       {2026, 3, 14, 12, 34, 56}},
      {{2026, 3, 14, 12, 34, 57},
       (46u << 25) | (3u << 21) | (14u << 16) | (12u << 11) | (34u << 5) | 28u,
       {2026, 3, 14, 12, 34, 56}},  // two-second steps, rounded down
      {{2107, 12, 31, 23, 59, 59}, 0xFF9FBF7Du, {2107, 12, 31, 23, 59, 58}},
      {{1975, 6, 1, 8, 0, 0},
       (0u << 25) | (6u << 21) | (1u << 16) | (8u << 11),
       {1980, 6, 1, 8, 0, 0}},
  };
  // Both directions are checked separately, since packing can lose detail: 57 seconds comes back
  // as 56, and 1975 as 1980.
  for (const Case& c : cases) {
    EXPECT_EQ(PackDateTime(c.t), c.packed) << c.t.year << "-" << c.t.month;
    EXPECT_TRUE(Same(UnpackDateTime(c.packed), c.back)) << c.packed;
  }
}

TEST(DosClock, UnpackingNonsenseGivesAValidDate) {
  // A damaged LASTCONN.DAT: day 0, month 15, hour 31, minute 63, seconds 62.
  DateTime t = UnpackDateTime((15u << 21) | (31u << 11) | (63u << 5) | 31u);
  // Each field is clamped on its own: day 0 rises to 1, month 15 drops to 12, hour 31 to 23,
  // minute 63 to 59, and 31 * 2 = 62 seconds to 58.
  EXPECT_TRUE(Same(t, {1980, 12, 1, 23, 59, 58}));
}

TEST(DosClock, DateAndTimeComeFromTheMachineClock) {
  auto m = MakeTestMachine({2026, 12, 31, 23, 59, 59, 0});
  // 59.00 seconds plus 1.5 gives 60.50, which carries through every field into the new year and
  // leaves 50 hundredths.
  m->WaitMs(1500);
  DateTime t = GetDateTime(*m);
  EXPECT_TRUE(Same(t, {2027, 1, 1, 0, 0, 0}));
  EXPECT_EQ(t.hundredths, 50);
}

}  // namespace
}  // namespace pc
