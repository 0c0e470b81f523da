#include "platform/host/start/com_setup.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>

#include <ctime>
#include <utility>

#include "platform/bios/serial_services.h"
#include "platform/devices/uart8250.h"
#include "platform/host/lines/fd_line.h"
#include "platform/testing/line_test_peer.h"
#include "platform/machine/machine.h"

namespace pc::host {
namespace {

// Sets PC_COM1/PC_COM2 for one test and removes them afterwards.
class ComSetup : public ::testing::Test {
protected:
  void TearDown() override {
    unsetenv("PC_COM1");
    unsetenv("PC_COM2");
  }
  std::string Configure(Machine& m) {
    ::testing::internal::CaptureStderr();
    ConfigureComLines(m);
    return ::testing::internal::GetCapturedStderr();
  }
};

TEST_F(ComSetup, LineThatCannotBeOpenedIsReportedAndThePortStaysWithout) {
  auto m = MakeTestMachine();
  setenv("PC_COM2", "/dev/no-such-port", 1);
  EXPECT_EQ(Configure(*m), "PC_COM2: /dev/no-such-port nicht zu oeffnen: nicht vorhanden\n");
  EXPECT_EQ(m->Com(1).line(), nullptr);
  EXPECT_EQ(SerialReceive(*m, 1).status & kSerialTimeout, kSerialTimeout);
}

// A setting that is wrong in itself is returned, for the program not to start.
TEST_F(ComSetup, ASettingWrongInItselfIsReturned) {
  struct Case { const char* setting; const char* message; };
  const Case cases[] = {
      {"wire", "PC_COM2: wire nicht zu oeffnen: unbekannte Art der Leitung (Geraet, pty, tcp:, "
               "telnet:, exec:, modem oder demo)"},
      {"modem:no-such.book", "PC_COM2: modem:no-such.book nicht zu oeffnen: Telefonbuch no-such.book nicht zu lesen"},
      {"modem:/", "PC_COM2: modem:/ nicht zu oeffnen: Telefonbuch / nicht zu lesen"},
      {"modem:,listen=x", "PC_COM2: modem:,listen=x nicht zu oeffnen: listen=PORT oder listen=ADRESSE:PORT erwartet"},
      {"modem:,listen=65536", "PC_COM2: modem:,listen=65536 nicht zu oeffnen: listen=65536: Port 1 bis 65535 erwartet"},
      {"modem:,listen=[::1", "PC_COM2: modem:,listen=[::1 nicht zu oeffnen: listen=[::1: keine Adresse ([:)"},
      {"modem:,listen=a.b:1", "PC_COM2: modem:,listen=a.b:1 nicht zu oeffnen: listen=a.b:1: keine Adresse (a.b)"},
      {"tcp:nowhere", "PC_COM2: tcp:nowhere nicht zu oeffnen: Rechner:Port erwartet"},
      {"exec:", "PC_COM2: exec: nicht zu oeffnen: kein Befehl angegeben"},
  };
  for (const Case& c : cases) {
    auto m = MakeTestMachine();
    setenv("PC_COM2", c.setting, 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ConfigureComLines(*m), c.message);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.setting;
  }
}

TEST_F(ComSetup, WithTheScreenShownALineThatCannotBeOpenedIsSaidAtTheFirstSetUp) {
  auto m = MakeTestMachine();
  setenv("PC_COM1", "/dev/no-such-port", 1);
  ::testing::internal::CaptureStderr();
  ConfigureComLines(*m, true);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "PC_COM1: /dev/no-such-port nicht zu oeffnen: nicht vorhanden\n");
  m->console.ClrScr();  // as the program starts
  SerialInit(*m, 0, 0xE3);
  SerialInit(*m, 0, 0xE3);
  const std::string screen = m->console.ScreenText();
  EXPECT_EQ(screen.find("PC_COM1: /dev/no-such-port nicht zu oeffnen: nicht vorhanden"), 0u) << screen;
  EXPECT_EQ(screen.find("nicht zu oeffnen", 40), std::string::npos) << "said once";
  // Otherwise the port is as without a line.
  EXPECT_EQ(SerialReceive(*m, 0).status & kSerialTimeout, kSerialTimeout);
  EXPECT_EQ(m->bus.In8(0x3FE) & 0xF0, 0);
}

TEST_F(ComSetup, DemoAndPtyLinesGoBehindTheirPorts) {
  auto m = MakeTestMachine();
  setenv("PC_COM1", "pty", 1);
  setenv("PC_COM2", "demo", 1);
  EXPECT_EQ(Configure(*m), "");
  ASSERT_NE(m->Com(0).line(), nullptr);
  ASSERT_NE(m->Com(1).line(), nullptr);
  // The pty tells its slave at the first set-up only.
  ::testing::internal::CaptureStderr();
  SerialInit(*m, 0, 0xE3);
  SerialInit(*m, 0, 0xE3);
  std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(told.starts_with("COM1: /dev/pts/")) << told;
  EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1);
}

// A real peer on the real clock: a TCP server sends, the BIOS receives through the UART; then the
// server hangs up and the line is silence: receives time out without the machine spinning.
TEST_F(ComSetup, TcpPeerThroughTheUartAndAHangUpIsSilence) {
  host::UniqueFd listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  listen(listener.get(), 1);
  socklen_t len = sizeof a;
  getsockname(listener.get(), reinterpret_cast<sockaddr*>(&a), &len);
  setenv("PC_COM2", ("tcp:127.0.0.1:" + std::to_string(ntohs(a.sin_port))).c_str(), 1);

  Machine m(std::make_unique<RealClock>());
  EXPECT_EQ(Configure(m), "");
  host::UniqueFd peer(accept(listener.get(), nullptr, nullptr));
  SerialInit(m, 1, 0xE3);
  pc::testing::WriteToFd(peer.get(), "CONNECT 9600\r\n");
  std::string got;
  while (got.size() < 14) {
    SerialResult r = SerialReceive(m, 1);
    if (r.status & kSerialTimeout) break;
    got.push_back(static_cast<char>(r.value));
  }
  EXPECT_EQ(got, "CONNECT 9600\r\n");
  SerialSend(m, 1, 'Y');
  EXPECT_EQ(pc::testing::ReadFromFd(peer.get(), 1), "Y");

  peer.Reset();
  std::clock_t cpuBefore = std::clock();
  SerialResult r = SerialReceive(m, 1);
  double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuBefore) / CLOCKS_PER_SEC;
  EXPECT_TRUE(r.status & kSerialTimeout);
  EXPECT_TRUE(m.Com(1).line()->Closed());
  EXPECT_LT(cpuMs, 500.0);  // a second of waiting, nearly no CPU
  SerialSend(m, 1, 'Z');    // vanishes
}

}  // namespace
}  // namespace pc::host

namespace pc::host {
namespace {

// A line that could not send some bytes by the end.
class LosingLine final : public HostLine {
public:
  explicit LosingLine(std::uint64_t lost) : lost_(lost) {}
  int Fd() const override { return -1; }
  std::size_t Read(std::uint8_t*, std::size_t) override { return 0; }
  void Write(const std::uint8_t*, std::size_t) override {}
  std::uint64_t DrainAtClose(Ms) override { return std::exchange(lost_, 0); }
  bool Closed() const override { return false; }

private:
  std::uint64_t lost_;
};

// What a line could not send is told at the end, in red on the screen and on standard error, and
// a clean end becomes exit code 1; another code stays.
TEST_F(ComSetup, BytesALineCouldNotSendAreToldAndFailACleanEnd) {
  struct Case { int code, expected; };
  for (Case c : {Case{0, 1}, Case{2, 2}}) {
    auto m = MakeTestMachine();
    EXPECT_EQ(ConfigureComLines(*m), "");
    m->SetComLine(1, std::make_unique<LosingLine>(42));
    m->console.ClrScr();
    ::testing::internal::CaptureStderr();
    int code = -1;
    try {
      m->Exit(c.code);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "COM2: 42 Bytes nicht gesendet: Gegenstelle liest nicht\n");
    EXPECT_EQ(code, c.expected);
    EXPECT_EQ(m->console.ScreenText().find("COM2: 42 Bytes nicht gesendet"), 0u);
    EXPECT_EQ(m->screen.Attr(0, 0), 0x0C);  // light red
  }
}

}  // namespace
}  // namespace pc::host
