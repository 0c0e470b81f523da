#include "platform/console/yes_no.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/console/keyboard.h"
#include "platform/machine/machine.h"

namespace pc {
namespace {

TEST(YesNo, TakesTheFirstJOrNAndNeverAnExtendedKey) {
  constexpr int kExt = 0x100;  // an extended key of that scan code
  struct Case {
    std::vector<int> keys;
    char answer;
    bool keysLeft;
  };
  // Scan codes 74 and 78 are the codes of 'J' and 'N' (grey minus and plus).
  const std::vector<Case> cases = {
      {{'j', 'x'}, 'J', true},
      {{'x', 'N'}, 'N', false},
      {{kExt | 74, kExt | 78, 'n'}, 'N', false},
      {{'a', kExt | 74}, 0, false},
      {{}, 0, false},
  };
  for (const Case& c : cases) {
    auto m = MakeTestMachine();
    for (int k : c.keys) {
      if (k & kExt) {
        m->keyboard.PushExtended(static_cast<std::uint8_t>(k));
      } else {
        m->keyboard.Push(static_cast<std::uint8_t>(k));
      }
    }
    EXPECT_EQ(ReadYesNo(m->keyboard, [&] { return m->keyboard.NoMoreKeys(); }), c.answer);
    EXPECT_EQ(!m->keyboard.Empty(), c.keysLeft);
  }
}

}  // namespace
}  // namespace pc
