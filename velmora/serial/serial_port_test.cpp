/*
 * Tests the line operations of SerialPort against a scripted far end. ScriptedPort overrides the
 * two character slots, so SendString, ReadLine, the waits and the drain run on an exact sequence
 * of characters and time-outs without touching the driver. Each receive takes one event from a
 * queue, and what is left there shows how far an operation read.
 */
#include "velmora/serial/serial_port.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos/text_file.h"
#include "platform/machine/machine.h"
#include "velmora/serial/serial_driver.h"

namespace velmora {
namespace {

constexpr int kT = -1;  // a receive that times out

// A port whose received characters are scripted; sent characters are recorded.
class ScriptedPort final : public SerialPort {
public:
  explicit ScriptedPort(pc::Machine& m) : SerialPort(m) {}
  void Feed(std::string_view bytes) {
    // Going through unsigned char keeps a byte of 0xFF at 255; as a negative char it could equal
    // kT and count as a time-out.
    for (char c : bytes) events.push_back(static_cast<unsigned char>(c));
  }
  void SendChar(char c) override { sent.push_back(c); }
  void ReceiveChar(char& c, std::uint8_t& status) override {
    ++receives;
    // An empty queue is endless silence, while a queued kT is a single time-out that is used up. c
    // is left alone in both cases.
    if (events.empty() || events.front() == kT) {
      if (!events.empty()) events.pop_front();
      status = 0x80;
      return;
    }
    c = static_cast<char>(events.front());
    events.pop_front();
    status = 0;
  }
  std::deque<int> events;
  std::string sent;
  int receives = 0;
};

struct PortTest : ::testing::Test {
  std::unique_ptr<pc::Machine> machine = pc::MakeTestMachine();
  ScriptedPort port{*machine};
  // The text is copied into a string because buf ends with this function.
  std::string Row(int r) {
    char buf[80];
    return std::string(machine->console.TrimmedRowText(r, buf));
  }
};

// The code is the upper-cased follower minus 64: "^a" gives 65 - 64 = 1 and "^^" gives 94 - 64 =
// 30.
TEST_F(PortTest, CaretNotation) {
  struct Case { std::string in, out; };
  const std::vector<Case> cases = {
      {"AT^M", "AT\r"},      {"at^m", "at\r"},         {"^[", "\x1b"},
      {"^@", std::string(1, '\0')}, {"^^", "\x1e"},   {"x^", "x^"},
      {"^1", "\xf1"},        {"^a^b", "\x01\x02"},     {"", ""},
  };
  for (const Case& c : cases) {
    port.sent.clear();
    port.SendString(c.in);
    EXPECT_EQ(port.sent, c.out) << c.in;
  }
}

// Time-outs are counted over the whole line, not in a row. With timeout 2 the second one in a,
// time-out, b, time-out ends the line, and the characters already read are not returned.
TEST_F(PortTest, ReadLine) {
  struct Case {
    const char* name;
    std::vector<int> events;
    int timeout;
    std::string line;
    bool timedOut;
  };
  const std::vector<Case> cases = {
      {"CR left out, LF ends", {'a', 'b', 'c', 13, 10}, 3, "abc", false},
      {"CR inside left out", {'a', 13, 'b', 10}, 3, "ab", false},
      {"timeout 0 always times out", {'a', 10}, 0, "", true},
      {"first time-out gives ?", {kT, 'x', 10}, 3, "?x", false},
      {"time-outs add up over the line", {'a', kT, 'b', kT, 'c', 10}, 2, "", true},
      {"silence ends it", {'a'}, 2, "", true},
  };
  for (const Case& c : cases) {
    port.events.assign(c.events.begin(), c.events.end());
    port.timeout = static_cast<std::uint8_t>(c.timeout);
    // Clears the message of the case before, which would otherwise still stand in row 1.
    machine->console.ClrScr();
    EXPECT_EQ(port.ReadLine().str(), c.line) << c.name;
    EXPECT_EQ(Row(1) == "TimeOut bei READCOM", c.timedOut) << c.name;
  }
}

// The 45 characters beyond 255 are read and dropped together with CR and LF, so the next line
// starts clean at "next".
TEST_F(PortTest, ReadLineKeepsFirst255AndConsumesToLineFeed) {
  port.timeout = 2;
  port.Feed(std::string(300, 'x') + "\r\nnext");
  EXPECT_EQ(port.ReadLine().str(), std::string(255, 'x'));
  EXPECT_EQ(port.events.size(), 4u);  // "next" still waiting
}

// A mismatch falls back to the longest part that still fits: for "aab", after a third a the last
// two still count, so b completes it. A received character resets the time-out count, and with
// timeout 0 even an empty text fails.
TEST_F(PortTest, WaitFor) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> events;
    int timeout;
    bool result;
  };
  const std::vector<Case> cases = {
      {"arrives", "OK", {'x', 'O', 'K'}, 2, true},
      {"match inside a partial match", "ab", {'a', 'a', 'b'}, 2, true},
      {"longest partial match kept", "aab", {'a', 'a', 'a', 'b'}, 2, true},
      {"overlap after mismatch", "abac", {'a', 'b', 'a', 'b', 'a', 'c'}, 2, true},
      {"silence ends it", "OK", {'O', kT, kT}, 2, false},
      {"time-outs count consecutive only", "OK", {kT, 'x', kT, 'O', 'K'}, 2, true},
      {"empty text at once", "", {}, 1, true},
      {"empty text, timeout 0", "", {}, 0, false},
  };
  for (const Case& c : cases) {
    port.events.assign(c.events.begin(), c.events.end());
    port.timeout = static_cast<std::uint8_t>(c.timeout);
    EXPECT_EQ(port.WaitFor(c.text), c.result) << c.name;
  }
}

// Both waiting keys are taken and nothing is received, so the keyboard is looked at before the
// first character.
TEST_F(PortTest, WaitForEndsOnAKeyAndConsumesIt) {
  port.timeout = 10;
  port.Feed("xxxx");
  machine->keyboard.Push('q');
  machine->keyboard.PushExtended(pc::scan::kF1);
  EXPECT_FALSE(port.WaitFor("OK"));
  EXPECT_TRUE(machine->keyboard.Empty());
  EXPECT_EQ(port.receives, 0);
}

struct AnyCase {
  const char* name;
  std::vector<std::string> texts;
  std::string input;
  int result;
  std::string echoed;
};

// A text found early is held while a longer one can still match: after "CONNECT" the wait goes on,
// and the CR that breaks "CONNECT 9600" settles it as 1. Of two texts ending on the same character
// the later in the list wins. Only text before the match is echoed, so "OK tx" writes nothing.
TEST_F(PortTest, WaitForAny) {
  const std::vector<AnyCase> cases = {
      {"second text", {"OK", "ERROR"}, "xxERROR", 2, "xx"},
      {"longer text wins", {"CONNECT", "CONNECT 9600"}, "CONNECT 9600\r\n", 2, ""},
      {"shorter when the longer breaks", {"CONNECT", "CONNECT 9600"}, "CONNECT\r\n", 1, ""},
      {"later in the list wins a tie", {"XOK", "OK"}, "XOK", 2, ""},
      {"match inside a partial match", {"ab"}, "aab", 1, ""},
      {"echo in runs at line ends", {"OK"}, "hallo\r\nwelt\r\nOK", 1, "hallo\r\nwelt\r\n"},
      {"doubled CR not echoed", {"OK"}, "a\r\rb\nOK", 1, "ab\n"},
      {"nothing after found is echoed", {"OK", "OK there"}, "OK tx", 1, ""},
      {"empty text on first char", {"", "zz"}, "q", 1, ""},
      {"nothing comes", {"OK"}, "abc", 0, "abc"},
  };
  for (const AnyCase& c : cases) {
    auto dir = std::filesystem::temp_directory_path() / "velmora_waitforany";
    std::filesystem::create_directories(dir);
    std::string echoName = (dir / "ECHO.LOG").string();
    std::filesystem::remove(echoName);
    pc::TextFile echo;
    ASSERT_TRUE(echo.Create(echoName));
    // WaitForAny takes a pointer and a count, so the texts must lie one after another in memory.
    std::vector<pc::Str255> texts(c.texts.begin(), c.texts.end());
    port.events.clear();
    port.Feed(c.input);
    // The input has no time-outs of its own; the silence after it ends the cases that are still
    // waiting.
    port.timeout = 1;
    EXPECT_EQ(port.WaitForAny(&echo, texts.data(), static_cast<int>(texts.size()), true), c.result)
        << c.name;
    // Closed before reading back, so that everything written is in the file. The binary mode below
    // keeps CR LF as it was echoed.
    echo.Close();
    std::ifstream in(echoName, std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), c.echoed) << c.name;
  }
}

// With timeout 2, two time-outs in a row are still borne and the third gives up, whereas WaitFor
// already fails at the second.
TEST_F(PortTest, WaitForAnyCountsOneMoreTimeOutThanWaitFor) {
  pc::Str255 ok("OK");
  port.timeout = 2;
  port.events = {kT, kT, 'O', 'K'};
  EXPECT_EQ(port.WaitForAny(nullptr, &ok, 1, false), 1);
  port.events = {kT, kT, kT, 'O', 'K'};
  EXPECT_EQ(port.WaitForAny(nullptr, &ok, 1, false), 0);
}

// The key wins although the text it waits for is ready to be received.
TEST_F(PortTest, WaitForAnyEndsOnAKeyAndConsumesIt) {
  pc::Str255 ok("OK");
  port.timeout = 5;
  port.Feed("OK");
  machine->keyboard.Push('a');
  EXPECT_EQ(port.WaitForAny(nullptr, &ok, 1, false), 0);
  EXPECT_TRUE(machine->keyboard.Empty());
}

// In BIOS mode the drain ends at the first time-out, and a far end that never falls silent is
// cut off after one receive ring's worth.
TEST_F(PortTest, DrainAfterSendEndsAtATimeOutOrAfterOneRingsWorth) {
  port.Feed("ab");
  port.events.push_back(kT);
  port.Feed("c");
  port.DrainAfterSend();
  // Two characters and the time-out make three receives; "c" stays in the queue.
  EXPECT_EQ(port.receives, 3);
  ASSERT_EQ(port.events.size(), 1u);

  port.events.clear();
  // Ten characters more than the limit, so the drain must stop by its count and not because the
  // queue ran dry.
  port.Feed(std::string(SerialDriver::kRingCapacity + 10, 'x'));
  port.receives = 0;
  port.DrainAfterSend();
  EXPECT_EQ(port.receives, SerialDriver::kRingCapacity);
}

}  // namespace
}  // namespace velmora
