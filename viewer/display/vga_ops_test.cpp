#include "viewer/display/vga_ops.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace sivo {
namespace {

std::uint16_t StartAddress(pc::Machine& m) {
  return static_cast<std::uint16_t>(m.vga.crtc(0x0C) << 8 | m.vga.crtc(0x0D));
}

// The frame whose retrace ended just now (the call returned at the end of a retrace).
std::int64_t FrameEndedNow(pc::Machine& m) {
  std::int64_t k = 0;
  while (pc::Vga::FrameEnd(k) < m.Now()) ++k;
  EXPECT_EQ(pc::Vga::FrameEnd(k), m.Now());
  return k;
}

TEST(VgaOps, InitVirtualScreenSetsTheBiosDataAreaAndTheOffset) {
  auto m = pc::MakeTestMachine();
  VgaState vga;
  vga.lastScan = 7;
  ASSERT_TRUE(InitVirtualScreen(*m, vga, 160, 26, 160));
  EXPECT_EQ(m->bda.Read16(pc::bda::kPageSize), 4160);
  EXPECT_EQ(m->bda.Read16(pc::bda::kColumns), 160);
  EXPECT_EQ(m->bda.Read8(pc::bda::kRowsMinus1), 25);
  EXPECT_EQ(m->vga.crtc(0x13), 80);
  EXPECT_EQ(vga.startBase, 160);
  EXPECT_EQ(vga.lastScan, 0);
}

TEST(VgaOps, InitVirtualScreenRefusesWhatDoesNotFitAndWritesNothing) {
  const struct { std::int16_t columns, rows; } refused[] = {{80, 26}, {160, 25}, {200, 200}, {-160, 26}, {129, 257}};
  for (auto [columns, rows] : refused) {
    auto m = pc::MakeTestMachine();
    auto before = m->bda.bytes;
    VgaState vga;
    vga.lastScan = 3;
    EXPECT_FALSE(InitVirtualScreen(*m, vga, columns, rows, 160)) << columns << "x" << rows;
    EXPECT_EQ(m->bda.bytes, before);
    EXPECT_EQ(m->vga.crtc(0x13), 0x28);
    EXPECT_EQ(vga.startBase, 160);  // taken whether it fits or not
    EXPECT_EQ(vga.lastScan, 0);
  }
}

TEST(VgaOps, ScrollPositionTable) {
  const struct {
    std::int16_t pan, fine;
    bool ok;
    std::uint16_t start;
    std::uint8_t panning, scan;
  } cases[] = {
      {0, 0, true, 160, 8, 0},    {1, 0, true, 160, 0, 0},   {8, 0, true, 160, 7, 0},
      {9, 0, true, 161, 8, 0},    {10, 0, true, 161, 0, 0},  {720, 0, true, 240, 8, 0},
      {0, 15, true, 160, 8, 15},  {0, 16, true, 320, 8, 0},  {27, 17, true, 323, 8, 1},
      {729, 0, false, 0, 0, 0},   {-1, 0, false, 0, 0, 0},   {0, -1, false, 0, 0, 0},
      {0, 2 * 16, false, 0, 0, 0},  // two rows down would show memory row 27
  };
  for (const auto& c : cases) {
    auto m = pc::MakeTestMachine();
    VgaState vga;
    ASSERT_TRUE(InitVirtualScreen(*m, vga, 160, 26, 160));
    bool ok = SetScrollPosition(*m, vga, c.pan, c.fine);
    EXPECT_EQ(ok, c.ok) << c.pan << "/" << c.fine;
    if (!c.ok) {
      EXPECT_EQ(StartAddress(*m), 0);
      EXPECT_EQ(m->Now(), 0) << "a refused position waits for nothing";
      continue;
    }
    EXPECT_EQ(StartAddress(*m), c.start) << c.pan << "/" << c.fine;
    EXPECT_EQ(m->vga.attribute(0x13), c.panning) << c.pan;
    EXPECT_EQ(m->vga.crtc(0x08), c.scan) << c.fine;
    EXPECT_EQ(vga.lastScan, c.scan);
    EXPECT_TRUE(m->vga.paletteEnabled());
    EXPECT_TRUE(m->InterruptsEnabled());
  }
}

TEST(VgaOps, AChangedRowScanWaitsForASecondRetrace) {
  auto m = pc::MakeTestMachine();
  VgaState vga;
  ASSERT_TRUE(InitVirtualScreen(*m, vga, 160, 26, 160));
  ASSERT_TRUE(SetScrollPosition(*m, vga, 0, 0));
  std::int64_t k = FrameEndedNow(*m);
  ASSERT_TRUE(SetScrollPosition(*m, vga, 5, 0));
  EXPECT_EQ(FrameEndedNow(*m), k + 1);
  ASSERT_TRUE(SetScrollPosition(*m, vga, 5, 3));
  EXPECT_EQ(FrameEndedNow(*m), k + 3);
  ASSERT_TRUE(SetScrollPosition(*m, vga, 5, 3));
  EXPECT_EQ(FrameEndedNow(*m), k + 4);
}

TEST(VgaOps, LineCompareSplitsItsValueOverThreeRegisters) {
  auto m = pc::MakeTestMachine();
  SetLineCompare(*m, 384);
  EXPECT_EQ(m->vga.crtc(0x18), 0x80);
  EXPECT_EQ(m->vga.crtc(0x07), 0x1F);  // bit 4 set, the rest as mode 3 has it
  EXPECT_EQ(m->vga.crtc(0x09), 0x4F & ~0x40);
  EXPECT_EQ(m->vga.Current().lineCompare, 384);
  SetLineCompare(*m, 0);
  EXPECT_EQ(m->vga.crtc(0x18), 0x00);
  EXPECT_EQ(m->vga.crtc(0x07), 0x0F);
  EXPECT_EQ(m->vga.crtc(0x09), 0x0F);
  SetLineCompare(*m, 0x3FF);
  EXPECT_EQ(m->vga.crtc(0x07), 0x1F);
  EXPECT_EQ(m->vga.crtc(0x09), 0x4F);
}

TEST(VgaOps, CursorShapeAndPositionInTheTextWindow) {
  auto m = pc::MakeTestMachine();
  VgaState vga;
  ASSERT_TRUE(InitVirtualScreen(*m, vga, 160, 26, 160));
  SetCursorShape(*m, 9, 9);
  EXPECT_EQ(m->vga.crtc(0x0A), 9);
  EXPECT_EQ(m->vga.crtc(0x0B), 9);
  SetCursorPosition(*m, 79, 12);
  EXPECT_EQ(m->CursorCol0(), 79);
  EXPECT_EQ(m->CursorRow0(), 13);
  EXPECT_EQ(m->vga.crtc(0x0E) << 8 | m->vga.crtc(0x0F), 13 * 160 + 79);
}

TEST(VgaOps, TextModeUndoesEverything) {
  auto m = pc::MakeTestMachine();
  auto bdaBefore = m->bda.bytes;
  VgaState vga;
  ASSERT_TRUE(InitVirtualScreen(*m, vga, 160, 26, 160));
  SetLineCompare(*m, 384);
  ASSERT_TRUE(SetScrollPosition(*m, vga, 100, 20));
  SetCursorShape(*m, 3, 3);
  SetTextMode(*m);
  EXPECT_EQ(m->bda.bytes, bdaBefore);
  auto fresh = pc::MakeTestMachine();
  for (int index = 0; index < pc::Vga::kCrtcCount; ++index) EXPECT_EQ(m->vga.crtc(index), fresh->vga.crtc(index)) << index;
  EXPECT_EQ(m->vga.attribute(0x13), fresh->vga.attribute(0x13));
}

}  // namespace
}  // namespace sivo
