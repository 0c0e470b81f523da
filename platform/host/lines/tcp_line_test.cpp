#include "platform/host/lines/tcp_line.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <chrono>
#include <thread>

#include "platform/machine/machine.h"

#include "platform/testing/line_test_peer.h"

namespace pc::host {
namespace {

// The lines wait for their real far ends on the real clock.
RealClock clock;

using pc::testing::ReadFromFd;
using pc::testing::ReadFromLine;
using pc::testing::WaitLineClosed;
using pc::testing::WriteToFd;

// A loopback server with one connection, as the far end.
class LoopbackServer {
public:
  LoopbackServer() {
    listener_.Reset(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_.get(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener_.get(), 1);
    socklen_t len = sizeof a;
    getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  int Accept() {
    peer_.Reset(accept(listener_.get(), nullptr, nullptr));
    return peer_.get();
  }
  void ClosePeer() { peer_.Reset(); }
  int peer() const { return peer_.get(); }

private:
  UniqueFd listener_, peer_;
  int port_ = 0;
};

TEST(TcpLine, RawBytesBothWaysAndHangUpBecomesSilence) {
  LoopbackServer server;
  std::string error;
  auto line = TcpLine::Open(server.Address(), clock, error);
  ASSERT_TRUE(line) << error;
  int peer = server.Accept();
  std::string all256;
  for (int i = 0; i < 256; ++i) all256.push_back(static_cast<char>(i));
  line->Write(reinterpret_cast<const std::uint8_t*>(all256.data()), all256.size());
  line->Pump();
  EXPECT_EQ(ReadFromFd(peer, 256), all256);
  WriteToFd(peer, all256);
  EXPECT_EQ(ReadFromLine(*line, 256), all256);

  server.ClosePeer();
  EXPECT_TRUE(WaitLineClosed(*line));
  EXPECT_EQ(line->Fd(), -1);
  std::uint8_t buf[4];
  EXPECT_EQ(line->Read(buf, sizeof buf), 0u);
  line->Write(buf, sizeof buf);  // vanishes: no SIGPIPE, no crash
  line->Pump();
  EXPECT_FALSE(line->Status().dcd);
}

// Closing right after sending, with bytes from the far end still unread: the far end gets all
// that was sent and then a clean end, not a reset.
TEST(TcpLine, WhatWasSentReachesTheFarEndBeforeTheConnectionEnds) {
  const std::string bytes = "hello\r" + std::string(10000, 'x');
  for (bool telnet : {false, true}) {
    SCOPED_TRACE(telnet ? "telnet" : "tcp");
    LoopbackServer server;
    std::string error;
    std::unique_ptr<FdLine> line;
    if (telnet) {
      line = TelnetLine::Open(server.Address(), clock, error);
    } else {
      line = TcpLine::Open(server.Address(), clock, error);
    }
    ASSERT_TRUE(line) << error;
    int peer = server.Accept();
    WriteToFd(peer, "never read");
    line->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    line->Pump();
    line.reset();
    std::string got;
    char buf[65536];
    ssize_t n = 0;
    while ((n = read(peer, buf, sizeof buf)) > 0) got.append(buf, static_cast<std::size_t>(n));
    EXPECT_EQ(n, 0) << "a reset instead of the end: " << std::strerror(errno);
    // Telnet opens with its requests (WILL and DO BINARY, DO SUPPRESS-GO-AHEAD) and, binary not
    // agreed, sends CR as CR NUL.
    const std::string expected =
        telnet ? std::string("\xff\xfb\x00\xff\xfd\x00\xff\xfd\x03", 9) + "hello\r" + std::string(1, '\0') +
                     std::string(10000, 'x')
               : bytes;
    EXPECT_TRUE(got == expected) << got.size();
  }
}

TEST(TcpLine, OpenFailuresSayWhy) {
  struct Case { std::string address; const char* reason; };
  std::string refusedAt;
  {
    LoopbackServer gone;  // a port nobody listens on any more
    refusedAt = gone.Address();
  }
  const Case cases[] = {
      {"localhost", "Rechner:Port erwartet"},
      {"127.0.0.1:x", "Rechner:Port erwartet"},
      {"no-such-host.invalid:23", "Rechner unbekannt"},
      {refusedAt, "Verbindung abgewiesen"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(TcpLine::Open(c.address, clock, error)) << c.address;
    EXPECT_EQ(error, c.reason) << c.address;
  }
}

std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

constexpr int IAC = 255, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

TEST(TelnetLine, OpensWithItsRequestsDoublesIacAndAnswersTheHost) {
  LoopbackServer server;
  std::string error;
  auto line = TelnetLine::Open(server.Address(), clock, error);
  ASSERT_TRUE(line) << error;
  int peer = server.Accept();
  EXPECT_EQ(ReadFromFd(peer, 9), Bytes({IAC, WILL, 0, IAC, DO, 0, IAC, DO, 3}));
  std::string sent = Bytes({'a', IAC, 'b'});
  line->Write(reinterpret_cast<const std::uint8_t*>(sent.data()), sent.size());
  line->Pump();
  EXPECT_EQ(ReadFromFd(peer, 4), Bytes({'a', IAC, IAC, 'b'}));

  WriteToFd(peer, Bytes({IAC, WILL, 1, IAC, DO, 24, IAC, DO, 5, 'x'}));  // echo, terminal type, status
  EXPECT_EQ(ReadFromLine(*line, 1), "x");
  EXPECT_EQ(ReadFromFd(peer, 9), Bytes({IAC, DO, 1, IAC, WILL, 24, IAC, WONT, 5}));
}

TEST(TelnetLine, TakesProtocolOutOfDataSplitAcrossReads) {
  LoopbackServer server;
  std::string error;
  auto line = TelnetLine::Open(server.Address(), clock, error);
  ASSERT_TRUE(line) << error;
  int peer = server.Accept();
  // Each piece arrives on its own read: a doubled IAC, a negotiation and a sub-negotiation cut
  // in the middle.
  const std::string pieces[] = {Bytes({'A', IAC}), Bytes({IAC, 'B', IAC}), Bytes({DO}),
                                Bytes({3, 'C', IAC, SB, 24}), Bytes({1, IAC}), Bytes({SE, 'D'})};
  std::string got;
  for (const std::string& piece : pieces) {
    WriteToFd(peer, piece);
    pollfd p{line->Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, pc::testing::kPeerTimeoutMs), 1);
    std::uint8_t buf[16];
    std::size_t n = line->Read(buf, sizeof buf);  // takes this piece, and only this piece
    got.append(reinterpret_cast<char*>(buf), n);
  }
  EXPECT_EQ(got, Bytes({'A', IAC, 'B', 'C', 'D'}));
  EXPECT_EQ(ReadFromFd(peer, 12).substr(9), Bytes({IAC, WILL, 3}));
}

}  // namespace
}  // namespace pc::host

namespace pc::host {
namespace {

// Counts the reads of the line it stands for.
class CountingLine final : public HostLine {
public:
  explicit CountingLine(std::unique_ptr<HostLine> line) : line_(std::move(line)) {}
  int Fd() const override { return line_->Fd(); }
  std::size_t Read(std::uint8_t* buffer, std::size_t n) override {
    ++reads;
    return line_->Read(buffer, n);
  }
  std::size_t TakeSkipped() override { return line_->TakeSkipped(); }
  void Write(const std::uint8_t* bytes, std::size_t n) override { line_->Write(bytes, n); }
  std::size_t Queued() const override { return line_->Queued(); }
  void Pump() override { line_->Pump(); }
  bool Closed() const override { return line_->Closed(); }
  int reads = 0;

private:
  std::unique_ptr<HostLine> line_;
};

// A host that sends 64 KiB of a subnegotiation that never ends, in small pieces, then data: the line is read and the machine woken about as often as for 64 KiB of data at
// the line's speed, not for every piece, and the data arrives.
TEST(TelnetLine, AProtocolFloodCostsTheReadsAndWakesOfDataAtTheLinesSpeed) {
  LoopbackServer server;
  std::string error;
  auto telnet = TelnetLine::Open(server.Address(), clock, error);
  ASSERT_TRUE(telnet) << error;
  auto owned = std::make_unique<CountingLine>(std::move(telnet));
  CountingLine& line = *owned;
  Machine m(std::make_unique<RealClock>());
  m.SetComLine(1, std::move(owned));
  m.bus.Out8(0x2FB, 0x80);  // 115200 baud: 64 KiB are 5.7 s of the wire
  m.bus.Out8(0x2F8, 1);
  m.bus.Out8(0x2F9, 0);
  m.bus.Out8(0x2FB, 0x03);
  const int peer = server.Accept();
  std::thread host([peer] {
    WriteToFd(peer, Bytes({IAC, SB, 24}));
    const std::string piece(64, 'A');
    for (int i = 0; i < 1024; ++i) {  // a piece a millisecond: each would be a read of its own
      WriteToFd(peer, piece);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    WriteToFd(peer, Bytes({IAC, SE}) + "DATA");
  });
  const std::uint64_t polls = m.polls();
  std::string got;
  const Ms end = m.Now() + 30000;
  while (got.size() < 4 && m.WaitUntil(end, [&] { return (m.bus.In8(0x2FD) & 0x01) != 0; }))
    got.push_back(static_cast<char>(m.bus.In8(0x2F8)));
  host.join();
  EXPECT_EQ(got, "DATA");
  EXPECT_LE(line.reads, 64) << "reads per 64 KiB";
  EXPECT_LE(m.polls() - polls, 200u) << "wakes per 64 KiB";
}

}  // namespace
}  // namespace pc::host
