#include "viewer/display/vga_ops.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/devices/vga_raster.h"
#include "platform/machine/machine.h"

namespace sivo {
namespace {

std::uint16_t StartAddress(pc::Machine& m) {
  return static_cast<std::uint16_t>(m.vga.crtc(0x0C) << 8 | m.vga.crtc(0x0D));
}

// The frame whose retrace ended just now (the call returned at the end of a retrace).
std::int64_t FrameEndedNow(pc::Machine& m) {
  std::int64_t k = 0;
  while (m.vga.FrameEnd(k) < m.NowNs()) ++k;
  EXPECT_EQ(m.vga.FrameEnd(k), m.NowNs());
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

// The viewer's screen in pixels: a bar glyph (one dot at the left of every scan line) in column 1
// of text-window row 0 and of the status line, and a rule on scan line 15 of the window's first
// row; where they show for each position (white on blue; the cursor is switched off).
TEST(VgaOps, PositionsInThePicture) {
  pc::VgaFont font;
  for (int s = 0; s < 16; ++s) font.glyphs['I' * 16 + s] = 0x80;
  font.glyphs['_' * 16 + 15] = 0xFF;
  const struct {
    std::int16_t pan, fine;
    int barX, ruleY;  // the window's bar on the top scan line; the rule's line
    int statusBarX;
  } cases[] = {
      {0, 0, 9, 15, 9}, {1, 0, 8, 15, 9}, {8, 0, 1, 15, 9}, {9, 0, 0, 15, 9}, {0, 15, 9, 0, 9},
  };
  for (const auto& c : cases) {
    auto m = pc::MakeTestMachine();
    for (std::size_t cell = 0; cell < 4320; ++cell) {
      m->video.bytes[cell * 2] = ' ';
      m->video.bytes[cell * 2 + 1] = 0x1F;
    }
    m->video.bytes[2 * 1] = 'I';           // status line, column 1
    m->video.bytes[2 * (160 + 1)] = 'I';   // window row 0, column 1
    m->video.bytes[2 * (160 + 3)] = '_';   // window row 0, column 3
    VgaState vga;
    ASSERT_TRUE(InitVirtualScreen(*m, vga, 160, 26, 160));
    SetLineCompare(*m, 384);
    SetCursorShape(*m, 0x20, 0);
    ASSERT_TRUE(SetScrollPosition(*m, vga, c.pan, c.fine));
    pc::VgaPicture picture;
    pc::Rasterize(m->video, m->vga.Current(), font, 0, picture);
    const std::uint32_t white = 0xFFFFFF;
    std::string where = std::to_string(c.pan) + "/" + std::to_string(c.fine);
    EXPECT_EQ(picture.At(c.barX, 0), white) << where;
    EXPECT_NE(picture.At(c.barX + 1, 0), white) << where;
    int ruleX = c.barX + 18;  // two cells to the right
    EXPECT_EQ(picture.At(ruleX, c.ruleY), white) << where;
    EXPECT_NE(picture.At(ruleX, c.ruleY == 0 ? 1 : c.ruleY - 1), white) << where;
    // Below the split (the scan lines after line 384): the status line from memory address 0,
    // not panned.
    EXPECT_NE(picture.At(c.statusBarX, 384), white) << where;
    for (int y : {385, 399}) EXPECT_EQ(picture.At(c.statusBarX, y), white) << where << " y " << y;
  }
}

// The status rows of the frame (below the split, from scan line 385) stand still while the text pans by pels: the same pixels at pan 0,
// 3 and 8, while the text rows differ.
TEST(VgaOps, TheStatusLineStandsStillWhileTheTextPans) {
  pc::VgaFont font;
  for (int g = 0; g < 256; ++g)
    for (int s = 0; s < 16; ++s) font.glyphs[static_cast<std::size_t>(g * 16 + s)] = static_cast<std::uint8_t>(g ^ s);
  auto frame = [&font](std::int16_t pan) {
    auto m = pc::MakeTestMachine();
    for (std::size_t cell = 0; cell < 4320; ++cell) {
      m->video.bytes[cell * 2] = static_cast<std::uint8_t>('A' + cell % 50);
      m->video.bytes[cell * 2 + 1] = 0x1F;
    }
    VgaState vga;
    EXPECT_TRUE(InitVirtualScreen(*m, vga, 160, 26, 160));
    SetLineCompare(*m, 384);
    SetCursorShape(*m, 0x20, 0);
    EXPECT_TRUE(SetScrollPosition(*m, vga, pan, 0));
    pc::VgaPicture picture;
    pc::Rasterize(m->video, m->vga.Current(), font, 0, picture);
    return picture;
  };
  auto rows = [](const pc::VgaPicture& p, int from, int to) {
    std::vector<std::uint32_t> pixels;
    for (int y = from; y < to; ++y)
      for (int x = 0; x < 720; ++x) pixels.push_back(p.At(x, y));
    return pixels;
  };
  const pc::VgaPicture at0 = frame(0), at3 = frame(3), at8 = frame(8);
  EXPECT_EQ(rows(at0, 385, 400), rows(at3, 385, 400));
  EXPECT_EQ(rows(at0, 385, 400), rows(at8, 385, 400));
  EXPECT_NE(rows(at0, 0, 384), rows(at3, 0, 384));
}

}  // namespace
}  // namespace sivo
