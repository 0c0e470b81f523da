/*
 * Checks CONNECTION ESTABLISHED and CLOSED through the files they leave, and the day count of
 * DayDiff on its own. A test sets the wall clock, runs one command, moves the clock and runs the
 * other. LASTCONN.DAT carries the start between the two; CLOSED removes it and appends a line to
 * CONNECTS.DAT.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/interpreter/script_runner.h"
#include "velmora/session/connection_journal.h"
#include "velmora/testing/session_test_fixture.h"

namespace velmora {
namespace {

TEST(DayDiff, CountsByTheCalendar) {
  struct Case {
    int y1, m1, d1, y2, m2, d2, days;
  };
  // The last row spans 128 years: 128 * 365 = 46720, plus 31 leap days since 2100 has none, less 1
  // because the end day itself is not counted.
  const Case cases[] = {
      {1995, 12, 5, 1995, 12, 5, 0},
      {1996, 1, 31, 1996, 2, 1, 1},
      {1995, 3, 1, 1996, 2, 28, 364},
      {1996, 2, 29, 1996, 3, 1, 1},   // the leap day belongs to its February
      {1996, 2, 28, 1996, 3, 1, 2},
      {1996, 3, 1, 1997, 3, 1, 365},  // the leap day lies before the start
      {1999, 12, 31, 2000, 1, 1, 1},
      {2000, 2, 28, 2000, 3, 1, 2},   // divisible by 400: a leap year
      {2100, 2, 28, 2100, 3, 1, 1},   // divisible by 100 only: none
      {1996, 3, 1, 1996, 2, 29, -1},
      {1980, 1, 1, 2107, 12, 31, 46750},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DayDiff(c.y1, c.m1, c.d1, c.y2, c.m2, c.d2), c.days)
        << c.y1 << "-" << c.m1 << "-" << c.d1 << " to " << c.y2 << "-" << c.m2 << "-" << c.d2;
}

class ConnectionTest : public testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    // The runner is built on the fixture's machine and state, so it is created after the base
    // SetUp and released before the base TearDown.
    runner = std::make_unique<ScriptRunner>(*machine, *state);
  }
  void TearDown() override {
    runner.reset();
    SessionTest::TearDown();
  }

  // The cast is unchecked and needs the fixture's machine to run on a virtual clock.
  void At(const pc::DateTime& t) { static_cast<pc::VirtualClock&>(machine->clock()).SetWall(t); }
  void Connection(std::string_view word) {
    runner->statement.restOfLine = word;
    runner->CmdConnection();
  }

  std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ConnectionTest, EstablishedKeepsThePackedStart) {
  At({1995, 12, 5, 14, 30, 11});
  Connection("established");  // the word is upper-cased first
  EXPECT_EQ(Get("LASTCONN.DAT"), std::string("\xC5\x73\x85\x1F", 4));  // 14:30:10, even seconds
  At({1995, 12, 5, 14, 31, 0});
  Connection("CLOSED");
  EXPECT_FALSE(Exists("LASTCONN.DAT"));
  // The length is 50 seconds, not 49, because the start 14:30:11 was kept as 14:30:10.
  EXPECT_EQ(Get("CONNECTS.DAT"), "?  5 12 95 0 14 30 14 31 0:0:50\r\n");
}

TEST_F(ConnectionTest, JournalLines) {
  struct Case {
    std::vector<std::string> params;
    pc::DateTime start, end;
    const char* line;
  };
  // A line holds the initials or "?", the start date, the calendar days between, both times and
  // the length: 364 days and 2 seconds give 364 * 24 = 8736 hours, so 8736:0:2. Start seconds are
  // even, as the packed start loses odd ones.
  const Case cases[] = {
      {{"script", "F", "S"}, {1995, 12, 5, 14, 30, 10}, {1995, 12, 5, 15, 45, 40},
       "FS  5 12 95 0 14 30 15 45 1:15:30"},
      {{"script", "anna", "bob", "carl"}, {1996, 1, 31, 23, 50, 0}, {1996, 2, 1, 0, 10, 0},
       "ABC 31  1 96 1 23 50  0 10 0:20:0"},
      {{"script"}, {1995, 3, 1, 10, 0, 0}, {1996, 2, 28, 10, 0, 2},
       "?  1  3 95 364 10  0 10  0 8736:0:2"},
      {{}, {1996, 2, 29, 23, 59, 58}, {1996, 3, 1, 0, 1, 0}, "? 29  2 96 1 23 59  0  1 0:1:2"},
      {{"s", "x"}, {2001, 7, 9, 9, 5, 0}, {2001, 7, 9, 9, 4, 59},  // the clock went back
       "X  9  7  1 0  9  5  9  4 0:0:0"},
  };
  for (const Case& c : cases) {
    machine->args = pc::ProgramArgs(c.params);
    // Emptied for each case, because CLOSED appends.
    Put("CONNECTS.DAT", "");
    At(c.start);
    Connection("ESTABLISHED");
    At(c.end);
    Connection("CLOSED");
    EXPECT_EQ(Get("CONNECTS.DAT"), std::string(c.line) + "\r\n") << c.line;
  }
}

TEST_F(ConnectionTest, ClosedWithoutUsableStartIsARecordOfNoLength) {
  // The closing time then serves as both ends; with the odd second 7, a start rounded to 6 would
  // show as 0:0:1.
  At({2026, 3, 14, 12, 0, 7});
  Connection("CLOSED");  // no LASTCONN.DAT
  Put("LASTCONN.DAT", "\x01\x02");  // too short
  Connection("CLOSED");
  Put("LASTCONN.DAT", std::string("\x00\x00\x5F\x00", 4));  // 31 February 1980
  Connection("CLOSED");
  const std::string line = "? 14  3 26 0 12  0 12  0 0:0:0\r\n";
  EXPECT_EQ(Get("CONNECTS.DAT"), line + line + line);
  EXPECT_FALSE(Exists("LASTCONN.DAT"));
}

TEST_F(ConnectionTest, JournalIsAppendedAndEstablishedTwiceRestarts) {
  Put("CONNECTS.DAT", "old line\r\n");
  At({2026, 3, 14, 12, 0, 0});
  Connection("ESTABLISHED");
  At({2026, 3, 14, 12, 10, 0});
  // Replaces the first start, so the length is 0:5:0 and not 0:15:0.
  Connection("ESTABLISHED");
  At({2026, 3, 14, 12, 15, 0});
  Connection("CLOSED");
  EXPECT_EQ(Get("CONNECTS.DAT"), "old line\r\n? 14  3 26 0 12 10 12 15 0:5:0\r\n");
}

TEST_F(ConnectionTest, OtherWordIsReported) {
  try {
    Connection("OPEN");
    // Reached only if the command returns; the report is expected to end the program with code 1.
    FAIL() << "no report";
  } catch (const pc::ProgramExit& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_NE(Screen().find("ESTABLISHED or CLOSED expected"), std::string::npos);
  EXPECT_FALSE(Exists("CONNECTS.DAT"));
}

}  // namespace
}  // namespace velmora
