/*
 * Checks the modem logic at two levels. The first tests call DemoModem directly with times written
 * out, so the edges of its pauses can be hit to the millisecond. The fixture tests put a DemoLine
 * behind COM2 of a test machine and talk to it through the BIOS services, gathering all that
 * arrives in one transcript.
 */
#include "platform/host/demo_modem.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/bios/serial_services.h"
#include "platform/host/demo_line.h"
#include "platform/machine/machine.h"

namespace pc {
namespace {

// Reads in pieces of 64 bytes until Take returns 0, so it also empties the queue of everything due
// at that time.
std::string TakeAll(DemoModem& modem, Ms now) {
  std::string out;
  std::uint8_t buf[64];
  while (std::size_t n = modem.Take(buf, sizeof buf, now)) out.append(reinterpret_cast<char*>(buf), n);
  return out;
}

void Type(DemoModem& modem, std::string_view text, Ms now) {
  for (char c : text) modem.Receive(static_cast<std::uint8_t>(c), now);
}

TEST(DemoModem, CommandModeEchoesAndAnswers) {
  struct Case { const char* typed; const char* answer; };
  const Case cases[] = {
      {"AT\r", "AT\r\r\nOK\r\n"},
      {"atz\r\n", "atz\r\r\nOK\r\n\n"},
      {"ATH\r", "ATH\r\r\nOK\r\n"},
      {"hello\r", "hello\r\r\nERROR\r\n"},
      {"A\r", "A\r\r\nERROR\r\n"},
      {"\r", "\r"},  // an empty line is only echoed
  };
  // Each case gets a new modem, so no partial line or mode carries over. In "atz\r\n" the LF is
  // echoed after the answer, since the CR has already ended the line.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    DemoModem modem;
    Type(modem, c.typed, 0);
    EXPECT_EQ(TakeAll(modem, 0), c.answer);
  }
}

TEST(DemoModem, DialAnswersAfterThePauseAndIgnoresBytesMeanwhile) {
  DemoModem modem;
  Type(modem, "ATDT 0123\r", 100);
  EXPECT_EQ(TakeAll(modem, 100), "ATDT 0123\r");
  EXPECT_EQ(modem.NextDue(), 100 + DemoModem::kDialMs);
  // Neither echoed nor kept: the output at 2099 is still empty, one millisecond before the connect
  // at 100 + 2000.
  Type(modem, "x\r", 1000);
  EXPECT_EQ(TakeAll(modem, 2099), "");
  EXPECT_FALSE(modem.Carrier(2099));
  EXPECT_EQ(TakeAll(modem, 2100), "\r\nCONNECT 9600\r\n\r\nDemo-Postamt\r\nName: ");
  EXPECT_TRUE(modem.Carrier(2100));
}

TEST(DemoModem, DroppingDtrOnLineGivesNoCarrierAndCommandMode) {
  DemoModem modem;
  modem.SetDtr(true, 0);
  Type(modem, "ATD5\r", 0);
  modem.SetDtr(false, 500);  // while dialing: the connect never comes
  // The echo was due at 0 and survives the drop at 500; the connect text due at 2000 is discarded,
  // so reading as late as 5000 does not bring it.
  EXPECT_EQ(TakeAll(modem, 5000), "ATD5\r\r\nNO CARRIER\r\n");
  modem.SetDtr(true, 5000);
  Type(modem, "ATD5\r", 5000);
  // Takes the connect text due at 7000 out of the queue, so the next check sees NO CARRIER alone.
  TakeAll(modem, 7000);
  // An unfinished line that the drop must forget: if it stayed, the later "AT" would end up as
  // "anyAT" and be answered with ERROR.
  Type(modem, "any", 7000);
  modem.SetDtr(false, 7100);
  EXPECT_EQ(TakeAll(modem, 7100), "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(modem.Carrier(7100));
  Type(modem, "AT\r", 7200);
  EXPECT_EQ(TakeAll(modem, 7200), "AT\r\r\nOK\r\n");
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
      // A timeout is no failure here, since the modem's pauses can outlast one receive; the 5
      // second limit ends the wait.
      if (r.status & kSerialTimeout) continue;
      transcript.push_back(static_cast<char>(r.value));
      // Tested only after a new byte, so a prompt already in the transcript does not satisfy a
      // second wait for "> ".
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
  // Only a lower bound, as the bytes of the message also take time at 9600 baud.
  EXPECT_GE(connected - dialed, DemoModem::kDialMs);
  ASSERT_GE(ReceiveUntil("Name: "), 0);
  Send("gast\r");
  ASSERT_GE(ReceiveUntil("Passwort: "), 0);
  // The LF after the CR must not count as another line, or the host would answer it with an extra
  // "Unbekannt." at the prompt.
  Send("geheim\r\n");
  ASSERT_GE(ReceiveUntil("> "), 0);
  Send("HELP\r");
  ASSERT_GE(ReceiveUntil("> "), 0);
  // Five lines in one go: the command, three lines of text, one of them empty, and the closing
  // point. Only the first and last are answered.
  Send("MAIL anna\rHallo Anna,\r\rbis bald.\r.\r");
  ASSERT_GE(ReceiveUntil("> "), 0);
  Send("BYE\r");
  Ms bye = m->Now();
  ASSERT_GE(ReceiveUntil("Auf Wiedersehen.\r\n"), 0);
  Ms noCarrier = ReceiveUntil("NO CARRIER\r\n");
  EXPECT_GE(noCarrier - bye, DemoModem::kHangUpMs);
  Send("AT\r");
  ASSERT_GE(ReceiveUntil("OK\r\n"), 0);

  // The whole text also shows what is absent: commands to the modem are echoed, while "gast",
  // "geheim" and the mail lines are not.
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
  // 0x80 is the DCD bit of the modem status that the BIOS returns.
  EXPECT_TRUE(SerialStatus(*m, 1).value & 0x80);
  // Writing 0 clears the DTR bit of the modem control register, which the line takes as the order
  // to hang up.
  m->bus.Out8(0x2F8 + 4, 0x00);  // the program ends: MCR 0
  ASSERT_GE(ReceiveUntil("\r\nNO CARRIER\r\n"), 0);
  EXPECT_FALSE(SerialStatus(*m, 1).value & 0x80);
}

}  // namespace
}  // namespace pc
