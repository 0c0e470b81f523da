#include "platform/host/lines/pty_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/testing/line_test_peer.h"

namespace pc::host {
namespace {

// The lines wait for their real far ends on the real clock.
RealClock clock;

using pc::testing::ReadFromFd;
using pc::testing::ReadFromLine;
using pc::testing::WriteToFd;

TEST(PtyLine, AnnouncesTheSlaveOnceAndCarriesBytesRaw) {
  std::vector<std::string> told;
  std::string error;
  auto line = PtyLine::Open("COM2", clock, error, [&](const std::string& t) { told.push_back(t); });
  ASSERT_TRUE(line) << error;
  EXPECT_TRUE(told.empty());  // only when the port is set up
  line->Configure({9600, 8, 'N', 1});
  line->Configure({2400, 7, 'E', 1});
  ASSERT_EQ(told, std::vector<std::string>{"COM2: " + line->slavePath()});

  UniqueFd far(open(line->slavePath().c_str(), O_RDWR | O_NOCTTY));
  ASSERT_TRUE(far);
  std::string bytes = "AT\r\n\x03\x1b[0m\xff";  // no echo, no line editing, no CR/LF changes
  line->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  line->Pump();
  EXPECT_EQ(ReadFromFd(far.get(), bytes.size()), bytes);
  WriteToFd(far.get(), bytes);
  EXPECT_EQ(ReadFromLine(*line, bytes.size()), bytes);

  // The far side sees the last speed and stop bits (the kernel keeps a pty at 8 data bits
  // without parity); the slave stays raw.
  termios t{};
  ASSERT_EQ(tcgetattr(far.get(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B2400);
  EXPECT_EQ(t.c_cflag & CSTOPB, 0u);
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
  line->Configure({9600, 8, 'N', 2});
  ASSERT_EQ(tcgetattr(far.get(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), B9600);
  EXPECT_EQ(t.c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));
}

// A far side that reads a little late still gets what was sent before DTR drops and the line
// closes.
TEST(PtyLine, TheFarSideReadsWhatWasSentBeforeTheLineCloses) {
  for (bool byDtr : {true, false}) {
    SCOPED_TRACE(byDtr ? "DTR drops" : "line closes");
    std::string error;
    auto line = PtyLine::Open("COM1", clock, error, [](const std::string&) {});
    ASSERT_TRUE(line) << error;
    line->Configure({});
    line->SetModemLines(true, true);
    UniqueFd far(open(line->slavePath().c_str(), O_RDWR | O_NOCTTY));
    ASSERT_TRUE(far);
    const std::string bytes = "hello\r";
    line->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    line->Pump();
    std::string got;
    std::thread reader([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a slow far side
      got = ReadFromFd(far.get(), bytes.size());
    });
    if (byDtr) {
      line->SetModemLines(false, true);
    } else {
      line.reset();
    }
    reader.join();
    EXPECT_EQ(got, bytes);
  }
}

TEST(PtyLine, DroppingDtrHangsTheFarSideUpAndRaisingItOpensAFreshPty) {
  std::vector<std::string> told;
  std::string error;
  auto line = PtyLine::Open("COM1", clock, error, [&](const std::string& t) { told.push_back(t); });
  ASSERT_TRUE(line) << error;
  line->SetModemLines(false, false);  // DTR was never up: nothing happens
  ASSERT_FALSE(line->Closed());
  line->Configure({});
  line->SetModemLines(true, true);
  UniqueFd far(open(line->slavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK));
  ASSERT_TRUE(far);

  line->SetModemLines(false, true);
  EXPECT_TRUE(line->Closed());
  EXPECT_EQ(line->Fd(), -1);
  pollfd p{far.get(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, pc::testing::kPeerTimeoutMs), 1);
  EXPECT_TRUE(p.revents & POLLHUP);
  std::uint8_t b = 'x';
  line->Write(&b, 1);  // vanishes while DTR is down
  line->Pump();

  line->SetModemLines(true, true);
  EXPECT_FALSE(line->Closed());
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1], "COM1: " + line->slavePath());
  UniqueFd again(open(line->slavePath().c_str(), O_RDWR | O_NOCTTY));
  ASSERT_TRUE(again);
  line->Write(&b, 1);
  line->Pump();
  EXPECT_EQ(ReadFromFd(again.get(), 1), "x");
}

}  // namespace
}  // namespace pc::host
