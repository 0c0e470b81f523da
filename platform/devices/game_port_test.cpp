#include "platform/devices/game_port.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace pc {
namespace {

constexpr std::uint16_t kPort = GamePort::kPort;

// Reads while the bit stays 1 after the write, as a program times an axis.
int CountReads(Machine& m, std::uint8_t bit) {
  m.bus.Out8(kPort, 0);
  int n = 0;
  while ((m.bus.In8(kPort) & bit) && n < 40000) ++n;
  return n;
}

TEST(GamePort, AnAxisBitFallsAfterTheReadsItsPositionGivesTheSameOnEveryRun) {
  auto m = MakeTestMachine();
  m->gamePort.SetStick(0, {true, -32767, 0, false, false});
  m->gamePort.SetStick(1, {true, 32767, 16000, false, false});
  const struct { std::uint8_t bit; int reads; } axes[] = {{0x01, 0}, {0x02, 500}, {0x04, 1000}, {0x08, 744}};
  for (int run = 0; run < 2; ++run)
    for (const auto& a : axes) EXPECT_EQ(CountReads(*m, a.bit), a.reads) << int{a.bit};
  EXPECT_EQ(m->Now(), 0);
}

TEST(GamePort, OnTheClockTheOneShotsEndWithinTheirTime) {
  auto m = MakeTestMachine();
  m->gamePort.SetStick(0, {true, 32767, 32767, false, false});
  m->bus.Out8(kPort, 0);
  EXPECT_EQ(m->bus.In8(kPort) & 0x0F, 0x0F);  // stick B is not there: its bits never fall
  m->WaitMs(2);
  EXPECT_EQ(m->bus.In8(kPort) & 0x03, 0x03);  // the far end takes 1.11 ms
  m->WaitMs(1);
  EXPECT_EQ(m->bus.In8(kPort) & 0x0F, 0x0C);
}

TEST(GamePort, ButtonsReadZeroWhilePressed) {
  auto m = MakeTestMachine();
  EXPECT_EQ(m->bus.In8(kPort), 0xFF);
  m->gamePort.SetStick(0, {true, 0, 0, true, false});
  m->gamePort.SetStick(1, {true, 0, 0, false, true});
  EXPECT_EQ(m->bus.In8(kPort) & 0xF0, 0x60);  // A1 and B2 down
}

}  // namespace
}  // namespace pc
