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

TEST(KeyboardPace, OneKeyEntersTheBufferAtATimeAnExtendedKeyWhole) {
  auto m = MakeTestMachine();
  m->keyboard.Push('a');
  m->keyboard.PushExtended(scan::kF1);
  m->keyboard.Push('b');
  EXPECT_FALSE(m->keyboard.Empty());
  ASSERT_TRUE(m->keyboard.KeyPressed());
  EXPECT_EQ(m->keyboard.ReadKey(), 'a');
  m->Poll();
  EXPECT_EQ(m->keyboard.ReadKey(), 0);
  // The scan code is waiting at once behind the 0, and nothing else is.
  EXPECT_EQ(m->keyboard.ReadKey(), scan::kF1);
  // The look right after a read finds nothing behind a plain key, also with keys typed ahead.
  EXPECT_FALSE(m->keyboard.KeyPressed());
  EXPECT_TRUE(m->keyboard.KeyPressed());
  EXPECT_EQ(m->keyboard.ReadKey(), 'b');
  EXPECT_FALSE(m->keyboard.KeyPressed());
  m->keyboard.Push('c');
  m->keyboard.DiscardAll();  // a loop of tests and reads takes what was typed
  EXPECT_TRUE(m->keyboard.Empty());
}

}  // namespace
}  // namespace pc
