/*
 * Runs the serial services on a test machine whose COM port is joined to a scripted line. The line
 * records what the UART sends and how it is configured, and supplies incoming bytes at chosen
 * times. Checks compare the service's answer with the UART registers, the line's record and the
 * machine's clock, so a wait shows as elapsed time.
 */
#include "platform/bios/serial_services.h"

#include <gtest/gtest.h>

#include "platform/devices/uart8250.h"
#include "platform/testing/scripted_line.h"
#include "platform/machine/machine.h"

namespace pc {
namespace {

TEST(SerialServices, InitSetsBaudAndFrameFromTheParameterByte) {
  struct Case { std::uint8_t params; LineSettings expected; std::uint16_t divisor; };
  // 0xBA is 101 11 0 10 in bits: baud index 5 (divisor 48), even parity, one stop bit, 7 data
  // bits.
  const Case cases[] = {
      {0xE3, {9600, 8, 'N', 1}, 12},  // the usual 9600 8N1
      {0xBA, {2400, 7, 'E', 1}, 48},
      {0x87, {1200, 8, 'N', 2}, 96},
      {0x4B, {300, 8, 'O', 1}, 384},
      {0x13, {110, 8, 'N', 1}, 1047},  // parity 10 counts as none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.params));
    auto m = MakeTestMachine();
    ScriptedLine& line = AttachScriptedLine(*m, 0);
    // Interrupt enable and modem control get values beforehand, so a set-up that let the divisor's
    // high byte fall into the interrupt register would show below.
    m->bus.Out8(0x3F8 + 1, 0x01);
    m->bus.Out8(0x3F8 + 4, 0x0B);
    SerialResult r = SerialInit(*m, 0, c.params);
    EXPECT_EQ(r.status, 0x60);
    // The divisor goes out in two halves between two line control writes, yet the line must see a
    // single change with the final settings.
    ASSERT_EQ(line.configurations().size(), 1u);
    EXPECT_EQ(line.configurations()[0], c.expected);
    EXPECT_EQ(m->Com(0).divisor(), c.divisor);
    EXPECT_EQ(m->Com(0).ier(), 0x01);  // a program's own driver keeps its interrupts
    EXPECT_EQ(m->Com(0).mcr(), 0x0B);
  }
}

TEST(SerialServices, SendAndReceiveRaiseDtrAndRtsAndLeaveOut2) {
  for (bool out2 : {false, true}) {
    auto m = MakeTestMachine();
    ScriptedLine& line = AttachScriptedLine(*m, 1);
    m->bus.Out8(0x2F8 + 4, out2 ? 0x08 : 0x00);
    SerialResult sent = SerialSend(*m, 1, 'A');
    EXPECT_EQ(sent.status & 0x80, 0);
    EXPECT_EQ(line.written(), "A");
    EXPECT_EQ(m->Com(1).mcr(), out2 ? 0x0B : 0x03);
    // Clears DTR and RTS again, so the next check proves that receive raises them itself: 0x08 |
    // 0x03 = 0x0B.
    m->bus.Out8(0x2F8 + 4, out2 ? 0x08 : 0x00);
    SerialReceive(*m, 1);
    EXPECT_EQ(m->Com(1).mcr(), out2 ? 0x0B : 0x03);
  }
}

TEST(SerialServices, ReceiveWaitsForTheByteOrTimesOutAfterOneSecond) {
  auto m = MakeTestMachine();
  ScriptedLine& line = AttachScriptedLine(*m, 1);
  SerialInit(*m, 1, 0xE3);
  line.DeliverAt(700, "Z");
  SerialResult got = SerialReceive(*m, 1);
  EXPECT_EQ(got.status, 0);
  EXPECT_EQ(got.value, 'Z');
  EXPECT_EQ(m->Now(), 700);
  SerialResult none = SerialReceive(*m, 1);
  EXPECT_EQ(none.status & 0x80, 0x80);
  // The time-out counts from the start of the second call, so the clock ends at 700 + 1000 = 1700.
  EXPECT_EQ(m->Now(), 700 + kSerialReceiveTimeoutMs);
}

TEST(SerialServices, PortWithoutBaseAnswersTimeOutAtOnce) {
  auto m = MakeTestMachine();
  ScriptedLine& line = AttachScriptedLine(*m, 1);
  line.Deliver("x");
  // The UART stays attached; just its address in the data area goes, which is what the services
  // look at.
  m->bda.Write16(bda::kCom2Base, 0);
  for (std::uint16_t port : {1, 2, 3, 7}) {
    SCOPED_TRACE(port);
    EXPECT_EQ(SerialInit(*m, port, 0xE3).status, 0x80);
    EXPECT_EQ(SerialSend(*m, port, 'a').status, 0x80);
    EXPECT_EQ(SerialReceive(*m, port).status, 0x80);
    EXPECT_EQ(SerialStatus(*m, port).status, 0x80);
  }
  // A clock still at 0 shows that receive gave up without waiting.
  EXPECT_EQ(m->Now(), 0);
  EXPECT_EQ(line.written(), "");
  EXPECT_TRUE(line.configurations().empty());
}

TEST(SerialServices, StatusGivesLineAndModemStatus) {
  auto m = MakeTestMachine();
  ScriptedLine& line = AttachScriptedLine(*m, 0);
  line.SetStatus({.cts = true, .dsr = true, .ri = false, .dcd = false});
  line.Deliver("q");
  m->Poll();
  SerialResult s = SerialStatus(*m, 0);
  // 0x60 for the empty transmitter plus 0x01 for the byte waiting.
  EXPECT_EQ(s.status, 0x61);
  // CTS is 0x10 and DSR 0x20; the low four bits flag changes and are masked out.
  EXPECT_EQ(s.value & 0xF0, 0x30);
}

}  // namespace
}  // namespace pc
