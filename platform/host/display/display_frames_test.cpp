// The screen reaches a display at most once per frame and only when it changed.
#include <gtest/gtest.h>

#include "platform/machine/display.h"
#include "platform/machine/machine.h"

namespace pc::host {
namespace {

struct CountingDisplay : Display {
  int* renders;
  explicit CountingDisplay(int* count) : renders(count) {}
  void Render(const DisplayFrame&) override { ++*renders; }
  void Close() override {}
};

TEST(DisplayFrames, AtMostOneRenderPerFrameAndNoneWithoutChange) {
  auto m = MakeTestMachine();
  int renders = 0;
  m->SetDisplay(std::make_unique<CountingDisplay>(&renders));
  for (int i = 0; i < 160; ++i) {
    m->ansi.Write("x");
    m->WaitMs(1);
  }
  EXPECT_GE(renders, 9);
  EXPECT_LE(renders, 160 * 7008 / 100000 + 1);  // 70.08 frames a second
  int before = renders;
  m->WaitMs(1000);  // the last change is drawn, then nothing more
  EXPECT_LE(renders, before + 1);
  before = renders;
  m->WaitMs(1000);
  EXPECT_EQ(renders, before);
}

}  // namespace
}  // namespace pc::host
