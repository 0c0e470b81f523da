#include "platform/host/modem/demo_line.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios/serial_services.h"
#include "platform/host/modem/demo_call.h"
#include "platform/machine/machine.h"

namespace pc::host {
namespace {

// The demo line on its own: the modem's answers with the demo exchange, on a virtual clock.
class DemoAlone : public ::testing::Test {
protected:
  std::string TakeAll() {
    std::string out;
    std::uint8_t buf[64];
    while (std::size_t n = line.Read(buf, sizeof buf)) out.append(reinterpret_cast<char*>(buf), n);
    return out;
  }
  void Type(std::string_view text) { line.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }
  VirtualClock clock;
  DemoLine line{clock};
};

TEST_F(DemoAlone, DialAnswersAfterThePauseAndNamesGoNowhere) {
  clock.Advance(100);
  Type("ATDT 0123\r");
  EXPECT_EQ(TakeAll(), "ATDT 0123\r");
  EXPECT_EQ(line.NextDue(clock.Now()), 100 + DemoCall::kDialMs);
  clock.Advance(1999);
  EXPECT_EQ(TakeAll(), "");
  EXPECT_FALSE(line.Status().dcd);
  clock.Advance(1);
  EXPECT_EQ(TakeAll(), "\r\nCONNECT 9600\r\n\r\nDemo-Postamt\r\nName: ");
  EXPECT_TRUE(line.Status().dcd);
  line.SetModemLines(true, true);
  line.SetModemLines(false, true);
  EXPECT_EQ(TakeAll(), "\r\nNO CARRIER\r\n");
  Type("ATDdemo\r");  // the demo host by name
  clock.Advance(DemoCall::kDialMs);
  EXPECT_EQ(TakeAll(), "ATDdemo\r\r\nCONNECT 9600\r\n\r\nDemo-Postamt\r\nName: ");
  line.SetModemLines(true, true);
  line.SetModemLines(false, true);
  Type("ATDbbs.example.org\r");  // the demo line reaches no other host
  EXPECT_EQ(TakeAll(), "\r\nNO CARRIER\r\nATDbbs.example.org\r\r\nNO CARRIER\r\n");
}

// The whole demo dialogue as a script drives it: BIOS services on COM2 at 9600 baud, every byte
// paced by the UART, the modem's pauses on the machine's clock.
class DemoThroughUart : public ::testing::Test {
protected:
  void SetUp() override {
    m = MakeTestMachine();
    m->SetComLine(1, std::make_unique<DemoLine>(m->clock()));
    SerialInit(*m, 1, 0xE3);
  }
  void Send(std::string_view text) {
    for (char c : text) SerialSend(*m, 1, static_cast<std::uint8_t>(c));
  }
  // Receives until the text has come (returns the moment it completed); -1 when it has not come
  // within 5 seconds of the machine's clock.
  Ms ReceiveUntil(std::string_view text) {
    Ms end = m->Now() + 5000;
    while (m->Now() < end) {
      SerialResult r = SerialReceive(*m, 1);
      if (r.status & kSerialTimeout) continue;
      transcript.push_back(static_cast<char>(r.value));
      if (transcript.ends_with(text)) return m->Now();
    }
    return -1;
  }
  std::unique_ptr<Machine> m;
  std::string transcript;
};

TEST_F(DemoThroughUart, DialLoginMailAndGoodbye) {
  Send("ATZ\r");
  ASSERT_GE(ReceiveUntil("OK\r\n"), 0);
  Send("ATDT 4711\r");
  Ms dialed = m->Now();
  Ms connected = ReceiveUntil("CONNECT 9600\r\n");
  EXPECT_GE(connected - dialed, DemoCall::kDialMs);
  ASSERT_GE(ReceiveUntil("Name: "), 0);
  Send("gast\r");
  ASSERT_GE(ReceiveUntil("Passwort: "), 0);
  Send("geheim\r\n");
  ASSERT_GE(ReceiveUntil("> "), 0);
  Send("HELP\r");
  ASSERT_GE(ReceiveUntil("> "), 0);
  Send("MAIL anna\rHallo Anna,\r\rbis bald.\r.\r");
  ASSERT_GE(ReceiveUntil("> "), 0);
  Send("BYE\r");
  Ms bye = m->Now();
  ASSERT_GE(ReceiveUntil("Auf Wiedersehen.\r\n"), 0);
  Ms noCarrier = ReceiveUntil("NO CARRIER\r\n");
  EXPECT_GE(noCarrier - bye, DemoCall::kHangUpMs);
  Send("AT\r");
  ASSERT_GE(ReceiveUntil("OK\r\n"), 0);

  EXPECT_EQ(transcript,
            "ATZ\r\r\nOK\r\n"
            "ATDT 4711\r"
            "\r\nCONNECT 9600\r\n"
            "\r\nDemo-Postamt\r\nName: "
            "Passwort: "
            "\r\nAngemeldet.\r\n> "
            "Unbekannt.\r\n> "
            "Text eingeben, Ende mit einer Zeile nur aus einem Punkt.\r\n"
            "Nachricht an anna angenommen.\r\n> "
            "Auf Wiedersehen.\r\n"
            "\r\nNO CARRIER\r\n"
            "AT\r\r\nOK\r\n");
}

TEST_F(DemoThroughUart, CarrierShowsOnDcdAndDtrDropHangsUp) {
  Send("ATD1\r");
  ASSERT_GE(ReceiveUntil("Name: "), 0);
  EXPECT_TRUE(SerialStatus(*m, 1).value & 0x80);
  m->bus.Out8(0x2F8 + 4, 0x00);  // the program ends: MCR 0
  ASSERT_GE(ReceiveUntil("\r\nNO CARRIER\r\n"), 0);
  EXPECT_FALSE(SerialStatus(*m, 1).value & 0x80);
}

}  // namespace
}  // namespace pc::host
