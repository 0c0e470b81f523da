#include "platform/host/lines/fd_line.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace pc::host {
namespace {

struct SocketLine {
  SocketLine() {
    int pair[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair), 0);
    peer.Reset(pair[1]);
    line = std::make_unique<FdLine>(UniqueFd(pair[0]), FdLine::Kind::kSocket, clock);
  }
  std::string ReadPeer() {
    std::string got;
    char buffer[65536];
    for (ssize_t n; (n = read(peer.get(), buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    return got;
  }
  VirtualClock clock;
  std::unique_ptr<FdLine> line;
  UniqueFd peer;  // goes first, so the line's close does not wait for it
};

std::vector<std::uint8_t> Counting(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251);
  return bytes;
}

TEST(FdLine, AFarEndThatTakesNothingLosesNothingAndGetsEveryByteInOrderLater) {
  SocketLine s;
  const std::vector<std::uint8_t> lots = Counting(3 << 20);  // far more than the socket holds
  for (std::size_t at = 0; at < lots.size(); at += 1000)
    s.line->Write(lots.data() + at, std::min<std::size_t>(1000, lots.size() - at));
  EXPECT_EQ(s.clock.Now(), 0);  // writing never waits
  EXPECT_TRUE(s.line->Backlogged());
  EXPECT_GT(s.line->Queued(), s.line->QueueBound());

  std::string received;
  while (s.line->Queued() > 0) {
    received += s.ReadPeer();
    s.line->Pump();
  }
  received += s.ReadPeer();
  EXPECT_FALSE(s.line->Backlogged());
  ASSERT_EQ(received.size(), lots.size());
  EXPECT_TRUE(std::equal(lots.begin(), lots.end(), received.begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
  EXPECT_EQ(s.line->DrainAtClose(s.clock.Now()), 0u);
}

TEST(FdLine, WritesOfOneMillisecondLeaveTogether) {
  SocketLine s;
  const std::uint8_t x = 'x', y = 'y';
  s.line->Write(&x, 1);  // the first of this millisecond goes at once
  EXPECT_EQ(s.ReadPeer(), "x");
  for (int i = 0; i < 100; ++i) s.line->Write(&x, 1);
  EXPECT_EQ(s.ReadPeer(), "");
  s.line->Pump();
  EXPECT_EQ(s.ReadPeer(), std::string(100, 'x'));
  s.clock.Advance(1);
  s.line->Write(&y, 1);
  EXPECT_EQ(s.ReadPeer(), "y");
}

TEST(FdLine, TheDrainAtCloseCountsWhatCouldNotLeaveOnce) {
  SocketLine s;
  const std::vector<std::uint8_t> lots = Counting(2 << 20);
  s.line->Write(lots.data(), lots.size());
  const std::uint64_t lost = s.line->DrainAtClose(FdLine::kDrainMs);
  EXPECT_EQ(s.clock.Now(), FdLine::kDrainMs);  // waited its time on the program's clock
  EXPECT_GT(lost, 0u);
  EXPECT_EQ(lost, lots.size());  // kept or unread by the far end: none of it was read
  EXPECT_EQ(s.line->DrainAtClose(FdLine::kDrainMs), 0u);

  // A far end that is gone: what is written then is lost too.
  SocketLine gone;
  gone.peer.Reset();
  gone.line->Write(lots.data(), 5000);
  gone.line->Pump();
  EXPECT_TRUE(gone.line->Closed());
  gone.line->Write(lots.data(), 7);
  EXPECT_EQ(gone.line->DrainAtClose(0), 5007u);
}

TEST(FdLine, TheQueueHoldsAMebibyteOrAMinuteOfTheLine) {
  struct Case { int baud; std::size_t bound; };
  for (const Case& c : {Case{300, FdLine::kMinQueueBytes}, Case{115200, FdLine::kMinQueueBytes},
                        Case{1000000, 6000000}}) {
    SocketLine s;
    s.line->Configure(LineSettings{.baud = c.baud});
    EXPECT_EQ(s.line->QueueBound(), c.bound) << c.baud;
  }
}

}  // namespace
}  // namespace pc::host
