#include "platform/devices/vga.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace pc {
namespace {

constexpr std::uint16_t kCrtc = Vga::kCrtcIndexPort;
constexpr std::uint16_t kStatus = Vga::kInputStatus1Port;
constexpr std::uint16_t kAttr = Vga::kAttributePort;

TEST(Vga, CrtcTakesByteAndWordWritesAndReadsThemBack) {
  auto m = MakeTestMachine();
  m->bus.Out16(kCrtc, 0x5013);  // index in the low byte, value in the high byte
  EXPECT_EQ(m->vga.crtc(0x13), 0x50);
  EXPECT_EQ(m->bus.In16(kCrtc), 0x5013);
  m->bus.Out8(kCrtc, 0x0A);
  m->bus.Out8(kCrtc + 1, 0x20);
  EXPECT_EQ(m->vga.crtc(0x0A), 0x20);
  EXPECT_EQ(m->bus.In8(kCrtc + 1), 0x20);
  EXPECT_TRUE(m->vga.Current().cursorDisabled);
  // The index is accepted although no register answers to it, so the data port reads FFh.
  m->bus.Out16(kCrtc, 0x1219);  // no register 19h
  EXPECT_EQ(m->bus.In8(kCrtc + 1), 0xFF);
  // The registers text mode uses, as mode 3 leaves them.
  const std::pair<int, std::uint8_t> mode3[] = {{0x07, 0x1F}, {0x08, 0x00}, {0x09, 0x4F}, {0x0A, 0x0D},
                                                {0x0B, 0x0E}, {0x0C, 0x00}, {0x0D, 0x00}, {0x11, 0x8E},
                                                {0x13, 0x28}, {0x18, 0xFF}};
  // A second machine is needed because the writes above changed registers 0Ah and 13h of the
  // first.
  auto fresh = MakeTestMachine();
  for (auto [index, value] : mode3) EXPECT_EQ(fresh->vga.crtc(index), value) << index;
}

TEST(Vga, ProtectBitGuardsTheFirstEightRegistersButNotLineCompareBit8) {
  auto m = MakeTestMachine();
  // Mode 3 leaves 8Eh in register 11h, and its bit 7 protects registers 0 to 7, so this write is
  // dropped.
  m->bus.Out16(kCrtc, 0x0000);
  m->bus.Out16(kCrtc, 0x0007);
  EXPECT_EQ(m->vga.crtc(0x00), 0x5F);
  EXPECT_EQ(m->vga.crtc(0x07), 0x0F);  // only bit 4 taken
  m->bus.Out16(kCrtc, 0x1007);
  EXPECT_EQ(m->vga.crtc(0x07), 0x1F);
  m->bus.Out16(kCrtc, 0x0E11);  // protect off
  m->bus.Out16(kCrtc, 0x0000);
  EXPECT_EQ(m->vga.crtc(0x00), 0x00);
}

TEST(Vga, LineCompareFromItsThreeRegisters) {
  auto m = MakeTestMachine();
  EXPECT_EQ(m->vga.Current().lineCompare, 0x3FF);
  // 384 is 180h: the low byte 80h goes to register 18h, bit 8 is bit 4 of register 07h, and bit 9
  // is bit 6 of register 09h. The last two are read, changed and written back to keep their other
  // bits, among them the maximum scan line of 15.
  m->bus.Out16(kCrtc, 0x8018);
  m->bus.Out8(kCrtc, 0x07);
  m->bus.Out8(kCrtc + 1, static_cast<std::uint8_t>(m->bus.In8(kCrtc + 1) | 0x10));
  m->bus.Out8(kCrtc, 0x09);
  m->bus.Out8(kCrtc + 1, static_cast<std::uint8_t>(m->bus.In8(kCrtc + 1) & ~0x40));
  EXPECT_EQ(m->vga.Current().lineCompare, 384);
  EXPECT_EQ(m->vga.Current().maxScanLine, 15);
}

TEST(Vga, AttributeFlipFlopAlternatesAndInputStatusResetsIt) {
  auto m = MakeTestMachine();
  m->bus.In8(kStatus);
  // 33h is register 13h with bit 5 set, which keeps the palette enabled; the next write to the
  // same port is the data.
  m->bus.Out8(kAttr, 0x33);
  m->bus.Out8(kAttr, 0x05);
  EXPECT_EQ(m->vga.attribute(0x13), 0x05);
  EXPECT_TRUE(m->vga.paletteEnabled());
  EXPECT_EQ(m->bus.In8(kAttr), 0x33);
  EXPECT_EQ(m->bus.In8(Vga::kAttributeReadPort), 0x05);
  m->bus.Out8(kAttr, 0x10);  // address again, palette access by the CPU: the screen goes black
  EXPECT_FALSE(m->vga.paletteEnabled());
  EXPECT_TRUE(m->vga.attributeExpectsData());
  // Without this read the port would still expect data, and 30h would land in register 10h instead
  // of selecting it.
  m->bus.In8(kStatus);  // back to the address state before the data came
  m->bus.Out8(kAttr, 0x30);
  m->bus.Out8(kAttr, 0x2C);
  EXPECT_TRUE(m->vga.paletteEnabled());
  EXPECT_EQ(m->vga.attribute(0x10), 0x2C);
  EXPECT_TRUE(m->vga.Current().splitIgnoresPanning);
  EXPECT_EQ(m->vga.attribute(0x13), 0x05);
}

// The retrace wait of a program: read until bit 3 is set, then until it is clear.
int WaitForRetraceEnd(Machine& m) {
  int reads = 0;
  // These loops end because status reads move the simulated clock forward; no other call in them
  // lets time pass.
  while (++reads, (m.bus.In8(kStatus) & 0x08) == 0) {}
  while (++reads, (m.bus.In8(kStatus) & 0x08) != 0) {}
  return reads;
}

TEST(Vga, RetraceWaitEndsAtEachFrameEndInAFewReads) {
  auto m = MakeTestMachine();
  m->bus.In8(kStatus);  // a look that does not wait (setting the attribute flip-flop) fixes nothing
  m->WaitMs(5);
  // The first wait finds the retrace beginning: a starting program waits no frame for it.
  EXPECT_LE(WaitForRetraceEnd(*m), 3);
  EXPECT_EQ(m->NowNs(), NsFromMs(5) + Vga::kRetrace);
  std::int64_t first = m->vga.FrameShown();
  for (std::int64_t frame = first + 1; frame <= first + 3; ++frame) {
    EXPECT_LE(WaitForRetraceEnd(*m), 3);
    EXPECT_EQ(m->NowNs(), m->vga.FrameEnd(frame));
  }
  const Ns start = m->NowNs(), tenSeconds = start + NsFromMs(10000);
  while (m->NowNs() < tenSeconds) WaitForRetraceEnd(*m);
  EXPECT_EQ(m->NowNs(), m->vga.FrameEnd(first + 704));  // 70.08 frames a second
  EXPECT_GT(m->vga.FrameEnd(first + 704), tenSeconds);
  EXPECT_LT(m->vga.FrameEnd(first + 703), tenSeconds);
  m->WaitUntil(m->vga.FrameEnd(first + 705) - Ns{1});  // inside a retrace: the first read sees it set
  EXPECT_EQ(m->bus.In8(kStatus), Vga::kRetraceBits);
  EXPECT_EQ(m->NowNs(), m->vga.FrameEnd(first + 705) - Ns{1});
  EXPECT_EQ(m->bus.In8(kStatus), 0);
  EXPECT_EQ(m->NowNs(), m->vga.FrameEnd(first + 705));
}

TEST(Vga, DisplayTakesTheRegistersAtTheStartOfTheRetrace) {
  auto m = MakeTestMachine();
  WaitForRetraceEnd(*m);
  m->bus.Out16(kCrtc, 0x010C);
  m->bus.Out16(kCrtc, 0x400D);
  m->bus.Out16(kCrtc, 0x0708);
  EXPECT_EQ(m->vga.Displayed().startAddress, 0);
  std::int64_t frame = m->vga.FrameShown();
  m->WaitUntil(m->vga.NextFrameAt() - Ns{1});
  EXPECT_EQ(m->vga.Displayed().startAddress, 0);
  m->WaitUntil(m->NowNs() + Vga::kRetrace);  // the retrace's last nanosecond
  EXPECT_EQ(m->vga.FrameShown(), frame + 1);
  EXPECT_EQ(m->vga.Displayed().startAddress, 0x140);
  EXPECT_EQ(m->vga.Displayed().presetRowScan, 7);
  EXPECT_TRUE(m->vga.InRetrace(m->NowNs()));
}

}  // namespace
}  // namespace pc
