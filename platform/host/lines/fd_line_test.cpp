#include "platform/host/lines/fd_line.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace pc::host {
namespace {

TEST(FdLine, AFarEndThatTakesNothingFor2sIsDroppedOnTheProgramsClock) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair), 0);
  UniqueFd peer(pair[1]);
  VirtualClock clock;
  FdLine line{UniqueFd(pair[0]), FdLine::Kind::kSocket, clock};
  const std::vector<std::uint8_t> lots(8 << 20, 'x');  // far more than the socket holds
  line.Write(lots.data(), lots.size());
  EXPECT_EQ(clock.Now(), FdLine::kWriteStallMs);  // waited the time out, in the program's time
  EXPECT_FALSE(line.Closed());
  line.Write(lots.data(), lots.size());  // stalled: dropped at once
  EXPECT_EQ(clock.Now(), FdLine::kWriteStallMs);

  std::string received;
  char buffer[65536];
  for (ssize_t n; (n = read(peer.get(), buffer, sizeof buffer)) > 0;) received.append(buffer, n);
  const std::uint8_t z = 'z';
  line.Write(&z, 1);  // the far end takes bytes again
  ASSERT_EQ(read(peer.get(), buffer, sizeof buffer), 1);
  EXPECT_EQ(buffer[0], 'z');
  EXPECT_LT(received.size(), lots.size());
  EXPECT_EQ(received.find_first_not_of('x'), std::string::npos);
}

}  // namespace
}  // namespace pc::host
