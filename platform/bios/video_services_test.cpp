/*
 * Disturbs the data area, VGA registers or video memory, calls a service and checks what was
 * changed and what was left alone. The mode set test compares against a second, untouched machine,
 * so it needs no table of expected register values. The cursor tests read the location back from
 * the VGA.
 */
#include "platform/bios/video_services.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace pc {
namespace {

TEST(VideoServices, ModeSetRestoresEveryRegisterAndDataAreaValue) {
  auto fresh = MakeTestMachine();
  auto m = MakeTestMachine();
  m->bda.Write16(bda::kColumns, 160);
  m->bda.Write16(bda::kPageSize, 4160);
  m->bda.Write8(bda::kRowsMinus1, 25);
  m->bda.Write16(bda::kCursorPos + 2, 0x0305);
  // Each word holds the register index in its low byte and the value in its high byte. On a VGA,
  // bit 7 of register 0x11 locks registers 0 to 7, so 0x0E11 has to precede 0x0007.
  for (std::uint16_t write : {0x5013, 0x8018, 0x0E11, 0x0007, 0x0009, 0x0F08, 0x200A, 0x0F0B, 0x010C, 0x400D, 0x120E})
    m->bus.Out16(Vga::kCrtcIndexPort, write);
  // Reading this port makes the next attribute write count as an index.
  m->bus.In8(Vga::kInputStatus1Port);
  m->bus.Out8(Vga::kAttributePort, 0x13);
  m->bus.Out8(Vga::kAttributePort, 0x03);
  // An index without its data leaves the port expecting data, and bit 5 clear turns the palette
  // off; the mode set must undo both.
  m->bus.Out8(Vga::kAttributePort, 0x10);
  m->video.bytes[0x7FFE] = 'x';
  m->video.bytes[0x8000] = 'y';

  VideoSetMode(*m, kTextMode3);
  for (int i = 0; i < Vga::kCrtcCount; ++i) EXPECT_EQ(m->vga.crtc(i), fresh->vga.crtc(i)) << i;
  for (int i = 0; i < Vga::kAttributeCount; ++i) EXPECT_EQ(m->vga.attribute(i), fresh->vga.attribute(i)) << i;
  EXPECT_TRUE(m->vga.paletteEnabled());
  EXPECT_FALSE(m->vga.attributeExpectsData());
  EXPECT_EQ(m->vga.Current(), DisplayRegisters{});
  EXPECT_EQ(m->bda.bytes, fresh->bda.bytes);
  EXPECT_EQ(m->video.bytes[0x7FFE], ' ');
  EXPECT_EQ(m->video.bytes[0x7FFF], 0x07);
  EXPECT_EQ(m->video.bytes[0x8000], 'y');  // only the colour text memory is cleared
}

TEST(VideoServices, OtherModesChangeNothingAndBit7KeepsMemory) {
  auto m = MakeTestMachine();
  m->bda.Write16(bda::kColumns, 160);
  m->video.bytes[0] = 'A';
  VideoSetMode(*m, 0x13);
  EXPECT_EQ(m->bda.Read16(bda::kColumns), 160);
  // 0x83 is mode 3 with bit 7 set: the columns return to 80 but the 'A' stays.
  VideoSetMode(*m, 0x83);
  EXPECT_EQ(m->bda.Read16(bda::kColumns), 80);
  EXPECT_EQ(m->video.bytes[0], 'A');
}

TEST(VideoServices, CursorPositionUsesTheColumnsOfTheDataArea) {
  auto m = MakeTestMachine();
  m->bda.Write16(bda::kColumns, 160);
  VideoSetCursorPosition(*m, 0, 1, 5);
  EXPECT_EQ(m->bda.Read16(bda::kCursorPos), 0x0105);
  // 1 x 160 + 5 = 165; a fixed width of 80 would give 85.
  EXPECT_EQ(m->vga.Current().cursorLocation, 165);
  VideoSetCursorPosition(*m, 1, 7, 7);  // not the active page: only its place is kept
  EXPECT_EQ(m->bda.Read16(bda::kCursorPos + 2), 0x0707);
  EXPECT_EQ(m->vga.Current().cursorLocation, 165);
}

}  // namespace
}  // namespace pc
