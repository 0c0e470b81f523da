/*
 * Drives the scripted line by hand, stepping a virtual clock to just before and exactly onto the
 * arrival times. ReadAll and Write stand in for the program's side of the line.
 */
#include "platform/testing/scripted_line.h"

#include <gtest/gtest.h>

#include "platform/machine/clock.h"

namespace pc {
namespace {

// Reads pieces of up to 8 bytes until nothing more is due.
std::string ReadAll(ScriptedLine& line) {
  std::string out;
  std::uint8_t buf[8];
  while (std::size_t n = line.Read(buf, sizeof buf)) out.append(reinterpret_cast<char*>(buf), n);
  return out;
}

void Write(ScriptedLine& line, std::string_view s) {
  line.Write(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

TEST(ScriptedLine, RepliesFireInOrderOnTheirPiecesAfterTheirDelay) {
  VirtualClock clock;
  ScriptedLine line(clock);
  line.ReplyTo({"ATDT", "\r"}, "CONNECT", 2000).ReplyTo("\r", "Name: ");
  Write(line, "\rATDT 12");  // a CR before the dial command does not count
  // ATDT has no CR after it yet, so no reply is scheduled.
  EXPECT_EQ(line.NextDue(0), std::nullopt);
  clock.Advance(10);
  Write(line, "3\r");
  // Matched at 10, plus the delay of 2000.
  EXPECT_EQ(line.NextDue(clock.Now()), 2010);
  clock.Advance(1999);
  EXPECT_EQ(ReadAll(line), "");
  clock.Advance(1);
  EXPECT_EQ(ReadAll(line), "CONNECT");
  // The CR that completed the dial command is used up, so the second reply needs this new one.
  Write(line, "gast\r");
  EXPECT_EQ(ReadAll(line), "Name: ");
  EXPECT_EQ(line.written(), "\rATDT 123\rgast\r");
}

TEST(ScriptedLine, TimedDeliveriesKeepTimeOrderAndAClosedLineTakesNothing) {
  VirtualClock clock;
  ScriptedLine line(clock);
  // Closing at 70 loses the chunk due at 80.
  line.DeliverAt(50, "b").Deliver("a").DeliverAt(50, "c").DeliverAt(80, "late").CloseAt(70);
  EXPECT_EQ(ReadAll(line), "a");
  clock.Advance(60);
  EXPECT_EQ(ReadAll(line), "bc");
  clock.Advance(20);
  EXPECT_TRUE(line.Closed());
  EXPECT_EQ(ReadAll(line), "");
  Write(line, "gone");
  EXPECT_EQ(line.written(), "");
  EXPECT_EQ(line.NextDue(clock.Now()), std::nullopt);
}

}  // namespace
}  // namespace pc
