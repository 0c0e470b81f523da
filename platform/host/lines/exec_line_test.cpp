/*
 * Runs real shell commands behind an ExecLine and checks what passes through, what the child
 * inherits and how closing ends it. Destroying the line with reset() does the closing and returns
 * only when the child is reaped, so results can be checked right after it. The pid is copied
 * beforehand because it goes with the line.
 */
#include "platform/host/lines/exec_line.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/testing/line_test_peer.h"

namespace pc::host {
namespace {

// The lines wait for their real far ends on the real clock.
RealClock clock;

using pc::testing::ReadFromLine;
using pc::testing::WaitLineClosed;

// Signal 0 only asks whether the process exists. A zombie still does, so ESRCH shows that it was
// reaped too.
bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

TEST(ExecLine, ProgramIsTheFarEndAndIsEndedWithTheLine) {
  std::string error;
  auto line = ExecLine::Open("cat", clock, error);
  ASSERT_TRUE(line) << error;
  pid_t pid = line->pid();
  std::string bytes = "Hallo\r\n\x00\xff";
  bytes.push_back('\0');
  line->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  line->Pump();
  EXPECT_EQ(ReadFromLine(*line, bytes.size()), bytes);
  line.reset();
  EXPECT_TRUE(Gone(pid));  // ended and reaped, not a zombie
}

TEST(ExecLine, WhatWasSentReachesAFarEndThatWritesItToAFile) {
  const std::string file = ::testing::TempDir() + "exec_wire.bin";
  std::remove(file.c_str());
  std::string error;
  auto line = ExecLine::Open("cat > '" + file + "'", clock, error);
  ASSERT_TRUE(line) << error;
  // These 10006 bytes are more than one piece of the send queue.
  const std::string bytes = "hello\r" + std::string(10000, 'x');
  line->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  line->Pump();
  line.reset();  // at once, as a script that sends and ends
  // The file is complete by now: cat has seen the end of its input and the destructor has waited
  // for it.
  std::ifstream in(file, std::ios::binary);
  EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes);
  std::remove(file.c_str());
}

TEST(ExecLine, AFarEndThatTakesNothingHoldsTheCloseUpOnlyAFewSeconds) {
  std::string error;
  // sleep never reads its input, so the bytes stay unread and the close uses up its limits: 2000
  // ms for sending, 1000 ms for the child to finish, then SIGHUP with up to 500 ms, together 3500.
  auto line = ExecLine::Open("sleep 30", clock, error);
  ASSERT_TRUE(line) << error;
  pid_t pid = line->pid();
  const std::string bytes(1000, 'x');
  line->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  line->Pump();
  auto start = std::chrono::steady_clock::now();
  line.reset();
  EXPECT_TRUE(Gone(pid));
  EXPECT_LT(pc::testing::ElapsedMs(start), 5000);
}

TEST(ExecLine, ChildThatIgnoresHangUpIsKilled) {
  std::string error;
  auto line = ExecLine::Open("trap '' HUP; echo ready; while :; do sleep 1; done", clock, error);
  ASSERT_TRUE(line) << error;
  pid_t pid = line->pid();
  // Until this arrives the trap may not be set, and SIGHUP would end the shell without SIGKILL
  // being needed.
  ASSERT_EQ(ReadFromLine(*line, 6), "ready\n");
  auto start = std::chrono::steady_clock::now();
  line.reset();
  EXPECT_TRUE(Gone(pid));
  // Nothing was sent, so only the two grace times count, 1000 and 500 ms.
  EXPECT_LT(pc::testing::ElapsedMs(start), 3000);
}

TEST(ExecLine, ChildGetsTheLineAndStandardErrorOnly) {
  int leaked = ::open("/dev/null", O_RDONLY);  // as if inherited without close-on-exec
  ASSERT_GE(leaked, 0);
  std::string error;
  // The shell lists its own open descriptors, then the target of its standard error, then "same"
  // if input and output are one socket. A descriptor that leaked in would show up as a further
  // number.
  auto line = ExecLine::Open(
      "for n in $(seq 0 255); do [ -e /proc/$$/fd/$n ] && printf '%s ' $n; done;"
      "readlink /proc/$$/fd/2; [ /proc/$$/fd/0 -ef /proc/$$/fd/1 ] && echo same", clock, error);
  ::close(leaked);
  ASSERT_TRUE(line) << error;
  // readlink writes no terminating zero; the cleared array and the size less one provide it.
  char ownError[256] = {};
  ASSERT_GT(readlink("/proc/self/fd/2", ownError, sizeof ownError - 1), 0);
  std::string expected = "0 1 2 " + std::string(ownError) + "\nsame\n";
  EXPECT_EQ(ReadFromLine(*line, expected.size()), expected);
}

TEST(ExecLine, ProgramThatEndsLeavesASilentLine) {
  std::string error;
  auto line = ExecLine::Open("printf 'bye'", clock, error);
  ASSERT_TRUE(line) << error;
  EXPECT_EQ(ReadFromLine(*line, 3), "bye");
  // The close must have been noticed first, so that the write below meets a line without a
  // descriptor.
  EXPECT_TRUE(WaitLineClosed(*line));
  std::uint8_t b = 'x';
  line->Write(&b, 1);  // vanishes: no SIGPIPE
  line->Pump();
  EXPECT_EQ(line->Read(&b, 1), 0u);
}

}  // namespace
}  // namespace pc::host
