#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace pc {
namespace {

TEST(PcParts, BiosDataAreaAtItsRealOffsets) {
  auto m = MakeTestMachine();
  const std::uint8_t* b = m->bda.bytes.data();
  EXPECT_EQ(b[0x00] | b[0x01] << 8, 0x3F8);  // COM1
  EXPECT_EQ(b[0x02] | b[0x03] << 8, 0x2F8);  // COM2
  EXPECT_EQ(b[0x49], 3);                     // text mode 3
  EXPECT_EQ(m->bda.Read16(0x4A), 80);
  EXPECT_EQ(m->bda.Read8(0x84), 24);
  EXPECT_EQ(m->bda.Read16(0x63), 0x3D4);
  m->bda.Write16(0x50, 0x0C05);  // row 12, column 5
  EXPECT_EQ(m->CursorCol0(), 5);
  EXPECT_EQ(m->CursorRow0(), 12);
  m->bda.Write16(0xFF, 0xBEEF);  // the area wraps at 256 bytes
  EXPECT_EQ(m->bda.Read8(0xFF), 0xEF);
  EXPECT_EQ(m->bda.Read8(0x00), 0xBE);
}

TEST(PcParts, VideoMemoryStartsBlank) {
  auto m = MakeTestMachine();
  EXPECT_EQ(m->video.bytes.size(), 65536u);
  EXPECT_EQ(m->screen.Char(79, 24), ' ');
  EXPECT_EQ(m->screen.Attr(0, 0), 0x07);
  m->screen.Set(1, 2, 'A', 0x1E);
  EXPECT_EQ(m->video.bytes[(2 * 80 + 1) * 2], 'A');
  EXPECT_EQ(m->video.bytes[(2 * 80 + 1) * 2 + 1], 0x1E);
}

class Latch : public IoDevice {
public:
  std::uint8_t In8(std::uint16_t port) override { return static_cast<std::uint8_t>(port + value); }
  void Out8(std::uint16_t, std::uint8_t v) override { value = v; }
  std::uint8_t value = 0;
};

TEST(PcParts, PortBusDispatchesByAddress) {
  PortBus bus;
  Latch low, high;
  bus.Map(0x300, 0x30F, &low);
  bus.Map(0x308, 0x308, &high);     // the later mapping wins where they overlap
  EXPECT_EQ(bus.In8(0x2FF), 0xFF);  // an empty bus reads all ones
  bus.Out8(0x301, 0x10);
  EXPECT_EQ(low.value, 0x10);
  bus.Out8(0x308, 0x20);
  EXPECT_EQ(high.value, 0x20);
  EXPECT_EQ(low.value, 0x10);
  bus.Out16(0x300, 0x4030);  // low byte to the port, high byte to the next
  EXPECT_EQ(low.value, 0x40);
  EXPECT_EQ(bus.In16(0x300), 0x4140);  // each byte from its own port: 0x00+0x40, 0x01+0x40
  bus.Unmap(&high);
  EXPECT_EQ(bus.In8(0x308), static_cast<std::uint8_t>(0x308 + 0x40));
  bus.Unmap(&low);
  EXPECT_EQ(bus.In8(0x301), 0xFF);
}

// A handler as a driver's: it counts, quiets its device and ends the interrupt at the controller.
struct Irq4Handler {
  Machine* m;
  int count = 0;
};
void Serve(void* context) {
  auto* h = static_cast<Irq4Handler*>(context);
  ++h->count;
  h->m->pic.SetLine(4, false);
  h->m->bus.Out8(Pic8259::kCommandPort, 0x20);
}

TEST(PcParts, VectorsCanBeSavedAndPutBack) {
  auto m = MakeTestMachine();
  m->bus.Out8(Pic8259::kMaskPort, static_cast<std::uint8_t>(m->pic.mask() & ~0x10));
  auto raise = [&] {
    m->pic.SetLine(4, true);
    m->DeliverInterrupts();
  };
  Irq4Handler handler{m.get()};
  InterruptVector saved = m->vectors.Get(0x0C);
  m->vectors.Set(0x0C, {&Serve, &handler});
  raise();
  EXPECT_EQ(handler.count, 1);
  EXPECT_NE(m->vectors.Get(0x0C), saved);
  m->vectors.Set(0x0C, saved);
  EXPECT_EQ(m->vectors.Get(0x0C), saved);
  raise();  // an empty vector: the BIOS default ends the interrupt
  m->pic.SetLine(4, false);
  EXPECT_EQ(handler.count, 1);
  EXPECT_EQ(m->pic.inService(), 0);
}

}  // namespace
}  // namespace pc
