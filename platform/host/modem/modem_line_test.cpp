/*
 * Drives a whole modem line through real loopback sockets while the modem's own time stands on a
 * virtual clock. The fixture opens a line with a chosen phone book, resolver and connector, types
 * commands as the UART would and collects the answers; a small host plays the far end. Time-outs
 * for the sockets are therefore real milliseconds, whereas guard times, rings and dial time-outs
 * pass only when a test advances the clock. The last test covers the setting's text and the phone
 * book's fault messages instead.
 */
#include "platform/host/modem/modem_line.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "platform/host/modem/internet_exchange.h"
#include "platform/testing/line_test_peer.h"
#include "platform/host/modem/modem_setup.h"
#include "platform/machine/clock.h"

namespace pc::host {
namespace {

using host::UniqueFd;
using pc::testing::ReadFromFd;
using pc::testing::WriteToFd;

// A host the tests start on the loopback address; port 0 picks a free one.
class LoopbackHost {
public:
  // Binds to port 0 and asks getsockname for the port the system chose, so that tests running side
  // by side do not collide.
  LoopbackHost() {
    listener_.Reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener_.get(), 4);
    socklen_t len = sizeof a;
    getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  int port() const { return port_; }
  // The next caller, within the peer time-out; -1 when none came.
  int Accept() {
    pollfd p{listener_.get(), POLLIN, 0};
    // The listening socket blocks, so accept is called only once poll has seen a caller; otherwise
    // a modem that never dials would hang the test.
    if (poll(&p, 1, pc::testing::kPeerTimeoutMs) != 1) return -1;
    peer_.Reset(accept(listener_.get(), nullptr, nullptr));
    return peer_.get();
  }
  void HangUp() { peer_.Reset(); }
  int peer() const { return peer_.get(); }

private:
  UniqueFd listener_, peer_;
  int port_ = 0;
};

// Takes ints so that codes above 127 need no cast at each use, and keeps zero bytes, at which a
// string made from a literal would end.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

// Test doubles for the steps that would need the world: a connection that is never decided, a
// name that never resolves.
struct SilentConnector final : host::Connector {
  struct Attempt final : host::ConnectAttempt {
    int Fd() const override { return -1; }
    // Stays pending for good, so only the modem's own time-out or a dropped DTR can end such a
    // dial.
    Outcome Check() override { return Outcome::kPending; }
    UniqueFd TakeSocket() override { return UniqueFd(); }
  };
  std::unique_ptr<host::ConnectAttempt> Start(const host::NetAddress&) override { return std::make_unique<Attempt>(); }
};

struct UnknownNames final : host::Resolver {
  struct Lookup final : host::NameLookup {
    int Fd() const override { return -1; }
    // An empty list inside a filled optional: the lookup is finished and has found no address.
    std::optional<std::vector<host::NetAddress>> Result() override { return std::vector<host::NetAddress>{}; }
  };
  std::unique_ptr<host::NameLookup> Start(const std::string&, int) override { return std::make_unique<Lookup>(); }
};

class ModemOnLoopback : public ::testing::Test {
protected:
  // May be called again within one test: it replaces the line, its exchange and its book, but the
  // virtual clock runs on.
  void Open(std::string bookText, std::unique_ptr<host::Resolver> resolver = host::MakeSystemResolver(),
            std::unique_ptr<host::Connector> connector = host::MakeSystemConnector(), bool listen = false) {
    std::vector<std::string> faults;
    auto exchange = std::make_unique<host::InternetExchange>(clock, std::move(resolver), std::move(connector));
    std::string error;
    if (listen) {
      ASSERT_TRUE(exchange->Listen("0", error)) << error;
      listenPort = exchange->ListeningPort();
    }
    line = std::make_unique<ModemLine>(clock, std::move(exchange), PhoneBook::Parse(bookText, faults));
    ASSERT_TRUE(faults.empty());
    line->SetModemLines(true, true);
    Type("ATE0\r");
    // The command itself is still echoed, since echo was on while it was typed. From here on the
    // answers come without echo, which lets the tests compare them exactly.
    ASSERT_EQ(Until("OK\r\n"), "ATE0\r\r\nOK\r\n");
  }
  void Type(std::string_view text) { line->Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }
  // What the modem gives until it has given `text` (or the peer time-out passed).
  std::string Until(std::string_view text) {
    std::string got;
    auto start = std::chrono::steady_clock::now();
    // Bounded by real time, because the virtual clock does not move in here. A test must advance
    // it beforehand if the expected text depends on a pause.
    while (!got.ends_with(text) && pc::testing::ElapsedMs(start) < pc::testing::kPeerTimeoutMs) {
      pollfd p{line->Fd(), POLLIN, 0};
      // Sleeps only when the modem has no moment of its own; the 50 ms cap lets the loop look at
      // the time-out again.
      if (!line->NextDue(clock.Now())) poll(&p, 1, 50);
      std::uint8_t buf[256];
      got.append(reinterpret_cast<char*>(buf), line->Read(buf, sizeof buf));
    }
    return got;
  }
  // Nothing to do: the line's descriptor is quiet and the modem has no moment of its own.
  bool Idle() {
    pollfd p{line->Fd(), POLLIN, 0};
    return poll(&p, 1, 0) == 0 && !line->NextDue(clock.Now());
  }
  // Declared before the line, which keeps a reference to it and so has to be destroyed first.
  VirtualClock clock;
  std::unique_ptr<ModemLine> line;
  int listenPort = 0;
};

TEST_F(ModemOnLoopback, EchoHostThroughTheBookCarrierAndDtrHangUp) {
  LoopbackHost echo;
  // The book writes the number with a hyphen and the dial string has none; the two must still
  // match.
  Open("0123-456 127.0.0.1:" + std::to_string(echo.port()) + " raw\n");
  EXPECT_TRUE(Idle());
  Type("ATDT 0123456\r");
  int peer = echo.Accept();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(Until("\r\n"), "\r\nCONNECT 9600\r\n");
  EXPECT_TRUE(line->Status().dcd);
  EXPECT_TRUE(Idle());  // on line with nothing coming: no CPU
  std::string all256;
  for (int i = 0; i < 256; ++i) all256.push_back(static_cast<char>(i));
  Type(all256);  // raw: 0xFF and "+++" inside data as they are
  std::string echoed = ReadFromFd(peer, 256);
  EXPECT_EQ(echoed, all256);
  WriteToFd(peer, echoed);
  EXPECT_EQ(Until(all256), all256);
  line->SetModemLines(false, true);
  EXPECT_EQ(Until("\r\n"), "\r\nNO CARRIER\r\n");
  EXPECT_FALSE(line->Status().dcd);
  // An empty read is the end of the stream, so dropping DTR has really closed the connection.
  EXPECT_EQ(ReadFromFd(peer, 1), "");  // the host sees the end
}

TEST_F(ModemOnLoopback, NameThroughTheResolverThreadAndAHostThatHangsUp) {
  LoopbackHost host;
  Open("");
  Type("ATDT localhost:" + std::to_string(host.port()) + "\r");
  EXPECT_EQ(Until("\r\n"), "\r\nCONNECT 9600\r\n");  // the host's backlog takes the connection
  int peer = host.Accept();
  ASSERT_GE(peer, 0);
  WriteToFd(peer, "Tschuess\r\n");
  host.HangUp();
  // The host closed right after writing, yet its last bytes must come out ahead of NO CARRIER.
  EXPECT_EQ(Until("NO CARRIER\r\n"), "Tschuess\r\n\r\nNO CARRIER\r\n");
  EXPECT_FALSE(line->Status().dcd);
  Type("AT\r");
  EXPECT_EQ(Until("\r\n"), "\r\nOK\r\n");
}

TEST_F(ModemOnLoopback, HangUpNoticedInCommandModeAndAtoGoesBackOnLine) {
  LoopbackHost host;
  Open("");
  Type("ATD127.0.0.1:" + std::to_string(host.port()) + "\r");
  int peer = host.Accept();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(Until("\r\n"), "\r\nCONNECT 9600\r\n");
  // A second of silence before and after the three plus signs makes them an escape instead of
  // data; the virtual clock supplies it without waiting.
  clock.Advance(1000);
  Type("+++");
  clock.Advance(1000);
  EXPECT_EQ(Until("\r\n"), "\r\nOK\r\n");
  WriteToFd(peer, "waits at the far end");
  EXPECT_TRUE(Idle());  // held: the host's bytes do not wake us
  Type("ATO\r");
  // The held bytes were left in the socket and follow the new CONNECT in full.
  EXPECT_EQ(Until("end"), "\r\nCONNECT 9600\r\nwaits at the far end");
  clock.Advance(1000);
  Type("+++");
  clock.Advance(1000);
  EXPECT_EQ(Until("\r\n"), "\r\nOK\r\n");
  host.HangUp();
  pollfd p{line->Fd(), POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, pc::testing::kPeerTimeoutMs), 1);  // the hang-up wakes the wait
  EXPECT_EQ(Until("\r\n"), "\r\nNO CARRIER\r\n");
}

TEST_F(ModemOnLoopback, TelnetHostNegotiatesSplitSequencesAndFF) {
  constexpr int IAC = 255, DO = 253, WILL = 251, SB = 250, SE = 240;
  LoopbackHost host;
  Open("77 127.0.0.1:" + std::to_string(host.port()) + " telnet\n");
  Type("ATD77\r");
  int peer = host.Accept();
  ASSERT_GE(peer, 0);
  // The telnet entry makes the modem speak first: it offers and requests binary transmission (0)
  // and requests suppress go-ahead (3).
  EXPECT_EQ(ReadFromFd(peer, 9), Bytes({IAC, WILL, 0, IAC, DO, 0, IAC, DO, 3}));
  EXPECT_EQ(Until("\r\n"), "\r\nCONNECT 9600\r\n");
  // Each piece on its own, cut inside a negotiation, a subnegotiation and a doubled IAC.
  struct Piece { std::string bytes, data; };
  // The cuts force the parser to keep its state between reads. The first piece ends in a lone IAC
  // whose partner opens the second, and together they give one data byte 255. The second piece
  // ends by opening a subnegotiation that is closed only by the SE at the start of the fourth. The
  // DO at the end of the fourth gets its option, 31, from the fifth.
  const Piece pieces[] = {{Bytes({IAC, DO, 24, IAC, WILL, 1, 'W', IAC}), "W"},
                          {Bytes({IAC, 'e', IAC, SB}), Bytes({IAC, 'e'})},
                          {Bytes({24, 1, IAC}), ""},
                          {Bytes({SE, 'l', IAC, DO}), "l"},
                          {Bytes({31, 'c', IAC, IAC}), Bytes({'c', IAC})}};
  for (const Piece& piece : pieces) {
    WriteToFd(peer, piece.bytes);
    // The third piece lies wholly inside the subnegotiation and yields no data, so there is
    // nothing to wait for.
    if (!piece.data.empty()) {
      EXPECT_EQ(Until(piece.data), piece.data);
    }
  }
  // The 28 bytes are the answers in the order of the requests: terminal type agreed, echo
  // accepted, the type sent as "ANSI", then the window size agreed and sent at once as 80 by 25,
  // two bytes each with the high byte first.
  EXPECT_EQ(ReadFromFd(peer, 28), Bytes({IAC, WILL, 24, IAC, DO, 1, IAC, SB, 24, 0, 'A', 'N', 'S', 'I', IAC, SE,
                                         IAC, WILL, 31, IAC, SB, 31, 0, 80, 0, 25, IAC, SE}));
  Type(Bytes({'x', IAC, '\r'}));  // binary not agreed by the host: CR NUL
  // A typed 255 is doubled on its way out and the return gains a zero byte, so three bytes become
  // five.
  EXPECT_EQ(ReadFromFd(peer, 5), Bytes({'x', IAC, IAC, '\r', 0}));
}

TEST_F(ModemOnLoopback, RefusedIsBusyUnknownNameNoCarrierSilenceNoAnswer) {
  int refusedPort;
  {
    // Lives only for this block: once its listener is closed nobody accepts on the port, and a
    // connection there is refused.
    LoopbackHost gone;
    refusedPort = gone.port();
  }
  Open("");
  Type("ATD127.0.0.1:" + std::to_string(refusedPort) + "\r");
  EXPECT_EQ(Until("\r\n"), "\r\nBUSY\r\n");

  Open("", std::make_unique<UnknownNames>());
  Type("ATDT host.example.org\r");
  EXPECT_EQ(Until("\r\n"), "\r\nNO CARRIER\r\n");

  Open("", host::MakeSystemResolver(), std::make_unique<SilentConnector>());
  Type("ATS7=5D10.1.2.3\r");
  // S7=5 earlier on the same line set the time-out, so the modem's next moment is exactly 5000 ms
  // after dialling; the clock then stops at 4999 before taking the last step.
  EXPECT_EQ(line->NextDue(clock.Now()), clock.Now() + 5000);
  clock.Advance(4999);
  EXPECT_EQ(Until(""), "");
  EXPECT_FALSE(line->Status().dcd);
  clock.Advance(1);
  EXPECT_EQ(Until("\r\n"), "\r\nNO ANSWER\r\n");
  Type("ATD10.1.2.3\r");
  // Well short of the five seconds still set in S7, so the answer comes from DTR and not from the
  // time-out.
  clock.Advance(1000);
  line->SetModemLines(false, true);  // a dial cancelled by DTR
  EXPECT_EQ(Until("\r\n"), "\r\nNO CARRIER\r\n");
  EXPECT_TRUE(Idle());
}

TEST_F(ModemOnLoopback, AFloodFromTheHostArrivesWholeAndUncapped) {
  LoopbackHost host;
  Open("");
  Type("ATD127.0.0.1:" + std::to_string(host.port()) + "\r");
  int peer = host.Accept();
  ASSERT_GE(peer, 0);
  EXPECT_EQ(Until("\r\n"), "\r\nCONNECT 9600\r\n");
  std::string flood(4 << 20, '\0');
  // i * 7 alone repeats every 256 bytes, and a lost block of that size would go unseen; the
  // shifted term changes the pattern every 2048 bytes.
  for (std::size_t i = 0; i < flood.size(); ++i) flood[i] = static_cast<char>(i * 7 + (i >> 11));
  // Writes from its own thread, because 4 MiB can exceed what the socket buffers hold and the
  // writer would then wait for the reading below.
  std::thread sender([&] { WriteToFd(peer, flood); });
  std::string got;
  got.reserve(flood.size());
  auto start = std::chrono::steady_clock::now();
  // The virtual clock stands still throughout, so the flood gets through only if the line does not
  // pace it to 9600 baud.
  while (got.size() < flood.size() && pc::testing::ElapsedMs(start) < 4 * pc::testing::kPeerTimeoutMs) {
    pollfd p{line->Fd(), POLLIN, 0};
    poll(&p, 1, 50);
    std::uint8_t buf[4096];
    got.append(reinterpret_cast<char*>(buf), line->Read(buf, sizeof buf));
  }
  sender.join();
  // Compares to a bool so that a failure prints the sizes and not megabytes of data.
  EXPECT_TRUE(got == flood) << got.size() << " of " << flood.size() << " bytes";
}

TEST_F(ModemOnLoopback, TheBookEntryDemoReachesTheMailHost) {
  Open("4711 demo\n");
  Type("ATDT 4711\r");
  // The demo host's pauses run on the virtual clock; two seconds cover the connection and the
  // greeting up to its prompt.
  clock.Advance(2000);
  EXPECT_EQ(Until("Name: "), "\r\nCONNECT 9600\r\n\r\nDemo-Postamt\r\nName: ");
}

TEST_F(ModemOnLoopback, AnsweringACallerAndTurningAwayTheSecond) {
  Open("", host::MakeSystemResolver(), host::MakeSystemConnector(), true);
  ASSERT_GT(listenPort, 0);
  EXPECT_TRUE(Idle());
  // Connects without the modem's help: the kernel completes the connection into the listener's
  // backlog before TakeCaller accepts it.
  auto call = [this] {
    UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(listenPort));
    EXPECT_EQ(connect(fd.get(), reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    return fd;
  };
  UniqueFd first = call();
  EXPECT_EQ(Until("\r\n"), "\r\nRING\r\n");
  EXPECT_TRUE(line->Status().ri);
  UniqueFd second = call();
  WriteToFd(first.get(), "early");  // waits until answered
  // Brings the next ring due, which shows that the first caller is still waiting while the second
  // is sent off.
  clock.Advance(HayesModem::kRingPeriodMs);
  EXPECT_EQ(Until("\r\n"), "\r\nRING\r\n");
  EXPECT_EQ(ReadFromFd(second.get(), 1), "");  // turned away
  Type("ATA\r");
  EXPECT_EQ(Until("early"), "\r\nCONNECT 9600\r\nearly");
  Type("welcome");
  EXPECT_EQ(ReadFromFd(first.get(), 7), "welcome");
  first.Reset();
  EXPECT_EQ(Until("\r\n"), "\r\nNO CARRIER\r\n");
}

TEST(ModemSetting, PartsAndBrokenBookLines) {
  struct Case { const char* rest; const char* book; const char* listen; };
  const Case cases[] = {
      {"", "", ""},
      {"book.txt", "book.txt", ""},
      {"book.txt,listen=2323", "book.txt", "2323"},
      {",listen=0.0.0.0:2323", "", "0.0.0.0:2323"},
  };
  for (const Case& c : cases) {
    ModemSetting s = ParseModemSetting(c.rest);
    EXPECT_EQ(s.book, c.book);
    EXPECT_EQ(s.listen, c.listen);
  }
  std::string path = ::testing::TempDir() + "modem_book.txt";
  std::ofstream(path) << "# Hosts\r\n0123 bbs.example.org # a board\r\nnonumber host\r\n55\r\n"
                         "66 host:0\r\n77 host telnet extra\r\n88 host sometimes\r\n\r\n99 [::1]:2323 raw\r\n";
  VirtualClock clock;
  std::string error;
  std::vector<std::string> told;
  // Faulty book lines are reported through the callback and skipped, so the line still opens.
  auto line = OpenModemLine(path, clock, error, "COM1", [&told](const std::string& t) { told.push_back(t); });
  ASSERT_TRUE(line) << error;
  std::string prefix = "COM1: Telefonbuch " + path + ", ";
  EXPECT_EQ(told, (std::vector<std::string>{prefix + "Zeile 3: keine Nummer: nonumber (uebergangen)",
                                            prefix + "Zeile 4: Nummer und Rechner erwartet (uebergangen)",
                                            prefix + "Zeile 5: kein Rechner[:Port]: host:0 (uebergangen)",
                                            prefix + "Zeile 6: zu viele Angaben (uebergangen)",
                                            prefix + "Zeile 7: telnet oder raw erwartet: sometimes (uebergangen)"}));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace pc::host
