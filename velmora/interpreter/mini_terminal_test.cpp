/*
 * Plays a user and a remote side against MiniTerminal and SendFile and checks what goes out on the
 * line, what reaches the screen and what is logged. Keys are either queued before the call or
 * delivered at set times by the fixture, and the fixture's line records the bytes sent. Most tests
 * set up the port, open the log if they need it, queue keys that end in a way out, and only then
 * call MiniTerminal, which returns once the session is over.
 */
#include "velmora/session/mini_terminal.h"

#include <gtest/gtest.h>

#include <vector>

#include "velmora/interpreter/script_state.h"
#include "velmora/testing/line_session_fixture.h"
#include "velmora/serial/serial_driver.h"

namespace velmora {
namespace {

// Adding 256 keeps extended keys apart from characters in one list of codes: Press turns values
// from 256 up back into scan codes.
constexpr int F(std::uint8_t scan) { return 256 + scan; }

class MiniTerminalTest : public testing::LineSession {
protected:
  void SetUp() override {
    LineSession::SetUp();
    InitDriver(*machine);
    state = std::make_unique<ScriptState>(*machine);
  }
  void TearDown() override {
    // The state was built on the fixture's machine, so it has to go before the base class tears
    // down.
    state.reset();
    LineSession::TearDown();
  }
  // 0xE3 is what SETUP builds for 9600 baud, 8 data bits, no parity and one stop bit: 0xE0 + 0x03.
  // The last argument selects buffered mode.
  void SetUpPort() { state->SetUp(1, 0xE3, 2, true); }
  void OpenLog() {
    state->sessionLog.Create("VELMORA.LOG");
  }
  std::string Log() {
    // The log is closed before it is read back, so nothing more can be logged in the test after
    // this call.
    state->sessionLog.Close();
    return Get("VELMORA.LOG");
  }
  void Press(const std::vector<int>& codes) {
    for (int k : codes) {
      if (k >= 256) {
        machine->keyboard.PushExtended(static_cast<std::uint8_t>(k - 256));
      } else {
        machine->keyboard.Push(static_cast<std::uint8_t>(k));
      }
    }
  }
  // A \r in the text acts as the Enter key that ends an input.
  void PressText(std::string_view text) {
    for (char c : text) machine->keyboard.Push(static_cast<std::uint8_t>(c));
  }
  // The top row's first n characters.
  std::string TopRow(std::size_t n) {
    char buffer[80];
    return std::string(machine->console.RowText(1, buffer)).substr(0, n);
  }
  std::unique_ptr<ScriptState> state;
};

TEST_F(MiniTerminalTest, WithoutSetupOnlyTheMarkersAreWritten) {
  OpenLog();
  std::string before = Screen();
  // Without a port the function returns false at once and must not touch the screen.
  EXPECT_FALSE(MiniTerminal(*state));
  EXPECT_EQ(Log(), "*MiniTermAnfang*-MiniTermEnde-");
  EXPECT_EQ(Screen(), before);
}

TEST_F(MiniTerminalTest, WaysOut) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool result;
    std::string sent;
  };
  // After F10 only J or N, in either case for J as shown here, settles the question: the x is
  // swallowed and never sent, while the a after N goes out again.
  const std::vector<Case> cases = {
      {"F9 goes on", {F(pc::scan::kF9)}, true, ""},
      {"F10 then N goes on", {F(pc::scan::kF10), 'x', 'N', 'a', F(pc::scan::kF9)}, true, "a"},
      {"F10 then j ends", {F(pc::scan::kF10), 'j'}, false, ""},
      // 78 is the code of 'N': as an extended key's scan code it is no answer.
      {"F10 then an extended key is no answer", {F(pc::scan::kF10), F(78), 'j'}, false, ""},
      {"no more keys ends", {'h', 'i'}, false, "hi"},
      {"arrow keys do nothing", {F(pc::scan::kUp), 'A', F(pc::scan::kF9)}, true, "A"},
  };
  for (const Case& c : cases) {
    // All cases share one screen and one line, so the question and the bytes of the previous case
    // must be cleared first.
    machine->console.ClrScr();
    line->ClearWritten();
    SetUpPort();
    Press(c.keys);
    EXPECT_EQ(MiniTerminal(*state), c.result) << c.name;
    EXPECT_EQ(line->written(), c.sent) << c.name;
    // A leftover key would mean that the terminal ended earlier than the case intends.
    EXPECT_TRUE(machine->keyboard.Empty()) << c.name;
    bool asked = c.keys[0] == F(pc::scan::kF10);
    EXPECT_EQ(Screen().find("Wirklich abbrechen? (J/N)") != std::string::npos, asked) << c.name;
  }
}

TEST_F(MiniTerminalTest, ShowsHelpAndTheLineTraffic) {
  SetUpPort();
  OpenLog();
  // The text is due before the F9 at 500, so it arrives while the terminal is still running. Its
  // escape sequence must pass unchanged to both the output and the log.
  line->DeliverAt(10, "Hallo\x1b[1m!");
  keys.Extended(500, pc::scan::kF9);
  EXPECT_TRUE(MiniTerminal(*state));
  std::string screen = Screen();
  EXPECT_NE(screen.find("MiniTerminal aktiviert"), std::string::npos);
  // The literals are split after each \xB3 because the F that follows is a hex digit and would be
  // read as part of the escape.
  EXPECT_NE(screen.find("F1 Help\xB3" "F2 Clear\xB3" "F3 Flush\xB3" "F4 Name\xB3" "F5 SendFile\xB3"
                        "F6 Echo\xB3" "F9 Continue\xB3" "F10 End"),
            std::string::npos);
  EXPECT_EQ(machine->standardOutput.captured(), "Hallo\x1b[1m!");
  EXPECT_EQ(Log(), "*MiniTermAnfang*Hallo\x1b[1m!-MiniTermEnde-");
}

TEST_F(MiniTerminalTest, F6TwiceRestoresTheEcho) {
  SetUpPort();
  OpenLog();
  // The first F6 turns the echo on, so A is logged as it is sent; the second turns it off, so B
  // reaches only the line.
  Press({F(pc::scan::kF6)});
  keys.Type(100, "A").Extended(200, pc::scan::kF6).Type(300, "B").Extended(400, pc::scan::kF9);
  machine->keyboard.KeyPressed();
  EXPECT_TRUE(MiniTerminal(*state));
  EXPECT_FALSE(state->localEcho);
  EXPECT_EQ(TopRow(20), "Lokales Echo: FALSE ");
  EXPECT_EQ(line->written(), "AB");
  EXPECT_EQ(Log(), "*MiniTermAnfang*A-MiniTermEnde-");  // only A was sent in half duplex
}

TEST_F(MiniTerminalTest, F6ShowsTheNewState) {
  SetUpPort();
  Press({F(pc::scan::kF6), F(pc::scan::kF9)});
  EXPECT_TRUE(MiniTerminal(*state));
  EXPECT_TRUE(state->localEcho);
  EXPECT_EQ(TopRow(19), "Lokales Echo: TRUE ");
}

TEST_F(MiniTerminalTest, F4SendsTheAddressOfANickname) {
  Put("BOB.NAM", "bob: bob@example.org\r\n");
  SetUpPort();
  OpenLog();
  Press({F(pc::scan::kF4)});
  // The first answer matches the name file BOB.NAM, the second the nickname inside it. The address
  // goes out with a carriage return, which the log shows as ^M.
  PressText("BOB\rbob\r");
  Press({F(pc::scan::kF9)});
  EXPECT_TRUE(MiniTerminal(*state));
  EXPECT_EQ(line->written(), "bob@example.org\r");
  EXPECT_EQ(Log(), "*MiniTermAnfang*>>>bob@example.org^M<<<-MiniTermEnde-");
}

TEST_F(MiniTerminalTest, F5SendsAFileLineByLine) {
  Put("BRIEF.TXT", "Hallo\r\nWelt\r\n");
  SetUpPort();
  Press({F(pc::scan::kF5)});
  // No such file exists, so nothing is sent for it and the terminal stays usable for the second
  // F5.
  PressText("KEINE.TXT\r");
  Press({F(pc::scan::kF5)});
  PressText("brief.txt\r");
  Press({F(pc::scan::kF9)});
  EXPECT_TRUE(MiniTerminal(*state));
  EXPECT_EQ(line->written(), "Hallo\rWelt\r");
  EXPECT_NE(Screen().find("Dateiname: "), std::string::npos);
}

TEST_F(MiniTerminalTest, SendFileInBiosModeEndsAtTheFirstTimeOut) {
  Put("BRIEF.TXT", "eins\r\nzwei\r\n");
  state->SetUp(1, 0xE3, 2, false);
  OpenLog();
  line->ReplyTo("eins\r", "ok1\r\n").ReplyTo("zwei\r", "ok2\r\n");
  SendFile(*state, "BRIEF.TXT");
  EXPECT_EQ(line->written(), "eins\rzwei\r");
  // SendFile is called directly, so the terminal's markers are absent. Each reply is logged before
  // the next line is sent.
  EXPECT_EQ(Log(), ">>>eins^M<<<ok1\r\n>>>zwei^M<<<ok2\r\n");
}

}  // namespace
}  // namespace velmora
