#include "platform/console/keyboard.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace pc {
namespace {

TEST(Keyboard, ExtendedKeyIsZeroThenScanCodeWaitingAtOnce) {
  auto m = MakeTestMachine();
  m->keyboard.PushExtended(scan::kF10);
  m->keyboard.Push('a');
  ASSERT_TRUE(m->keyboard.KeyPressed());
  EXPECT_EQ(m->keyboard.ReadKey(), 0);
  EXPECT_TRUE(m->keyboard.KeyPressed());
  EXPECT_EQ(m->keyboard.ReadKey(), scan::kF10);
  EXPECT_EQ(m->keyboard.ReadKey(), 'a');
  EXPECT_FALSE(m->keyboard.KeyPressed());
  EXPECT_EQ(m->Now(), 0);
}

TEST(Keyboard, ReadingWhenNoKeyCanComeEndsWithCodeTwo) {
  auto m = MakeTestMachine();
  bool chainRan = false;
  m->exitChain.Install([&] { chainRan = true; });
  EXPECT_TRUE(m->keyboard.NoMoreKeys());
  try {
    m->keyboard.ReadKey();
    FAIL() << "ReadKey returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 2);
  }
  EXPECT_TRUE(chainRan);
}

}  // namespace
}  // namespace pc
