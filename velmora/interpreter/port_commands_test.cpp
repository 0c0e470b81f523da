/*
 * Runs short scripts against a simulated machine with scripted serial lines and checks the bytes
 * sent, the text on the screen and the exit code. Where a test needs an answer from the far end,
 * it gives the line its text first and then runs a script that starts with SETUP COM2. Loops over
 * cases build a new machine for each round, so a line has to be attached again if the round uses
 * one directly. Two tests skip the scripts and feed bytes straight into
 * ScriptState::FilterReceived.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/testing/line_session_fixture.h"
#include "velmora/serial/serial_driver.h"

namespace velmora {
namespace {

using PortCommands = testing::LineSession;

TEST_F(PortCommands, SetupWordsAndTheParameterByte) {
  struct Case {
    const char* args;
    int portIndex;
    pc::LineSettings settings;
    int timeout;
    bool buffered;
  };
  // The time-out is kept in one byte, so 300 arrives as 300 - 256 = 44. In the last case 9 data
  // bits, parity X and 3 stop bits come out as 8, N and 1. COM3 at 4800 is expected on the first
  // port at 2400. Small letters are accepted for the port, the parity and BUFFER.
  const std::vector<Case> cases = {
      {"com1 1200 7 e 2 5", 0, {1200, 7, 'E', 2}, 5, false},
      {"COM2 9600 8 N 1 10 BUFFER", 1, {9600, 8, 'N', 1}, 10, true},
      {"COM3 4800 8 O 1 300", 0, {2400, 8, 'O', 1}, 44, false},
      {"COM2 1200 9 X 3 7 buffer", 1, {1200, 8, 'N', 1}, 7, true},
  };
  for (const Case& c : cases) {
    machine = pc::MakeTestMachine();
    // Both ports get a recorder before the driver starts, so a setup that reaches the wrong port
    // leaves the expected one without a configuration.
    pc::ScriptedLine& com1 = pc::AttachScriptedLine(*machine, 0);
    pc::ScriptedLine& com2 = pc::AttachScriptedLine(*machine, 1);
    InitDriver(*machine);
    ScriptState state(*machine);
    ScriptRunner runner(*machine, state);
    runner.statement.restOfLine = std::string_view(c.args);
    runner.CmdSetup();
    EXPECT_TRUE(state.portSetUp) << c.args;
    EXPECT_EQ(state.portIndex, c.portIndex) << c.args;
    EXPECT_EQ(state.timeout, c.timeout) << c.args;
    EXPECT_EQ(state.buffered, c.buffered) << c.args;
    pc::ScriptedLine& used = c.portIndex == 0 ? com1 : com2;
    // back() on an empty list would be undefined, so the test stops here if the port was not
    // configured.
    ASSERT_FALSE(used.configurations().empty()) << c.args;
    EXPECT_EQ(used.configurations().back(), c.settings) << c.args;
  }
}

TEST_F(PortCommands, WriteSendsTextsVariablesAndTheMultiLineForm) {
  // The last text opens on one script line and closes three lines later. Only ^M sends a carriage
  // return: the script's own line ends send nothing, the blanks before "zwei" are dropped and the
  // empty line adds nothing. The WRITE after the closing quote still runs.
  int code = Run(
      "SETUP COM2 9600 8 N 1 2 BUFFER\n"
      "WRITE \"AT^M\"\n"
      "LET A = -5\n"
      "WRITE A\n"
      "WRITE \"Zeile eins^M\n"
      "  zwei^M\n"
      "\n"
      "drei\" WRITE \"!\"\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(line->written(), "AT\r-5Zeile eins\rzwei\rdrei!");
}

TEST_F(PortCommands, MultiLineWriteAtTheEndOfTheScriptIsReported) {
  int code = Run("SETUP COM2 9600 8 N 1 2 BUFFER\nWRITE \"offen\nweiter\n");
  EXPECT_EQ(code, 1);  // no key can come: the MiniTerminal ends as if F10 and J were pressed
  // Both lines have already gone out when the end of the script is found, so the error does not
  // hold them back.
  EXPECT_EQ(line->written(), "offenweiter");
  EXPECT_NE(Screen().find("Unerwartetes Ende des Programms"), std::string::npos);
}

TEST_F(PortCommands, PortCommandsBeforeSetupEndTheProgram) {
  for (const char* command : {"WRITE \"x\"", "WAITFOR \"OK\" \"\"", "RECEIVE A \"OK\" \"\""}) {
    machine = pc::MakeTestMachine();
    EXPECT_EQ(Run(std::string(command) + "\n"), 1) << command;
    // PortReady puts only the command word into its report, so WRITE "x" is cut at the first blank
    // to WRITE.
    std::string word = std::string(command).substr(0, std::string(command).find(' '));
    EXPECT_NE(Screen().find("Kein SETUP vor " + word), std::string::npos) << command;
  }
}

TEST_F(PortCommands, WaitForJumpsToALabelTargetOrReportsTheTarget) {
  line->DeliverAt(1, "xxOKyy");
  // The first wait finds OK inside xxOKyy and goes on silently. NIE does not arrive, so the second
  // wait uses its last text: the leading colon makes it a jump, which passes over the ECHO. The
  // third has no colon, so its text is reported and the run ends with 1.
  int code = Run(
      "SETUP COM2 9600 8 N 1 2 BUFFER\n"
      "WAITFOR \"OK\" \"nicht erreicht\"\n"
      "WAITFOR \"NIE\" \":weiter\"\n"
      "ECHO \"uebersprungen\"\n"
      ":weiter\n"
      "WAITFOR \"NIE\" \"Kein NIE\"\n");
  EXPECT_EQ(code, 1);
  std::string screen = Screen();
  EXPECT_EQ(screen.find("nicht erreicht"), std::string::npos);
  EXPECT_EQ(screen.find("uebersprungen"), std::string::npos);
  EXPECT_NE(screen.find("Kein NIE"), std::string::npos);
}

TEST_F(PortCommands, WriteWaitSendsThenWaits) {
  line->ReplyTo("ATZ\r", "ATZ\r\r\nOK\r\n");
  // ATZ gets its scripted reply, in which OK follows the echoed command. NIE does not come after
  // AT, so the run jumps to :ende, and a jump is no error: the exit code stays 0.
  int code = Run("SETUP COM2 9600 8 N 1 2 BUFFER\nWRITEWAIT \"ATZ^M\" \"OK\" \"kein OK\"\n"
                 "WRITEWAIT \"AT^M\" \"NIE\" \":ende\"\nECHO \"NICHT HIER\"\n:ende\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(line->written(), "ATZ\rAT\r");
  EXPECT_EQ(Screen().find("NICHT HIER"), std::string::npos);
}

TEST_F(PortCommands, ReceiveResults) {
  struct Case {
    const char* name;
    std::string received;
    std::string statement;
    int a;
    const char* shown;  // expected on the screen, or null
  };
  // The last quoted text is the message and the ones before it are awaited, counted from 1: BUSY
  // is the second, so A becomes 2. A lone text is therefore a message with nothing to wait for,
  // and A becomes 0 even though "abc" was received.
  const std::vector<Case> cases = {
      {"no quoted text", "", "RECEIVE A", 0, nullptr},
      {"second text", "xxBUSY\r\n", "RECEIVE A \"CONNECT\" \"BUSY\" \"Fehler\"", 2, nullptr},
      {"single literal awaits nothing", "abc", "RECEIVE A \"nichts da\"", 0, "nichts da"},
      {"empty message reports nothing", "", "SEARCH A \"OK\" \"\"", 0, nullptr},
      {"single quote refused", "OK", "RECEIVE A \"OK", 0, "RECEIVE: schliessendes \" fehlt in Zeile 3"},
      {"more than 19 texts refused", "",
       "SEARCH A \"1\" \"2\" \"3\" \"4\" \"5\" \"6\" \"7\" \"8\" \"9\" \"10\" \"11\" \"12\" \"13\" "
       "\"14\" \"15\" \"16\" \"17\" \"18\" \"19\" \"20\" \"m\"",
       0, "SEARCH: mehr als 19 Texte in Zeile 3"},
  };
  for (const Case& c : cases) {
    machine = pc::MakeTestMachine();
    line = &pc::AttachScriptedLine(*machine, 1);
    line->DeliverAt(1, c.received);
    // F9 at a late moment takes the run on after a reported failure.
    testing::TimedKeys go;
    go.Extended(100000, pc::scan::kF9);
    machine->AddSource(&go);
    machine->keyboard.AddSource(&go);
    // A starts at 7, which no case expects, so a 0 must come from the command itself. SETUP and
    // LET fill the first two lines, which is why the reports name Zeile 3.
    int code = Run("SETUP COM2 9600 8 N 1 2 BUFFER\nLET A = 7\n" + c.statement +
                   "\nIF A=" + std::to_string(c.a) + " ECHO \"ERGEBNIS GUT\"\n");
    EXPECT_EQ(code, 0) << c.name;
    std::string screen = Screen();
    EXPECT_NE(screen.find("ERGEBNIS GUT"), std::string::npos) << c.name << "\n" << screen;
    if (c.shown) {
      EXPECT_NE(screen.find(c.shown), std::string::npos) << c.name << "\n" << screen;
    }
  }
}

TEST_F(PortCommands, ReceiveCopiesUnmatchedTextIntoTheNameLog) {
  Put("BOB.NAM", "");
  line->DeliverAt(1, "Hallo Bob\r\nCONNECT\r\n");
  // The matched CONNECT and its line end stay out of the log. CLOSEFILES writes out what the log
  // still holds.
  int code = Run(
      "SETUP COM2 9600 8 N 1 2 BUFFER\n"
      "SETNAME \"BOB\"\n"
      "RECEIVE A \"CONNECT\" \"\"\n"
      "CLOSEFILES\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Get("BOB.LOG"), "Hallo Bob\r\n");
}

TEST_F(PortCommands, ReceivedTextReachesStandardOutputThroughTheFilter) {
  // ESC G 0 is dropped whole, while the colour, the scrolling region and the unknown ESC x pass
  // unchanged.
  line->DeliverAt(1, "a\x1b[31mb\x1bG0c\x1b[1;24rd\x1b" "x");
  int code = Run("SETUP COM2 9600 8 N 1 2 BUFFER\nSEARCH A \"NIE\" \"\"\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(machine->standardOutput.captured(), "a\x1b[31mbc\x1b[1;24rd\x1bx");
}

// A far end's scrolling region reaches the console: a line feed at its bottom moves rows 1 to 22
// only, and the status line below stays where the far end drew it.
TEST_F(PortCommands, ReceivedScrollingRegionKeepsTheRowsBelow) {
  machine->standardOutput.SetTarget(pc::StandardOutput::Target::Console);
  ScriptState state(*machine);
  // The line feed on row 22, the bottom of the region, moves "zwei" from row 2 to row 1 and pushes
  // "eins" out. "neu" then lands on row 22.
  for (char c : std::string("eins\r\nzwei\x1b[23;1Hstatus\x1b[1;22r\x1b[22;1H\nneu\x1b[r")) state.FilterReceived(c);
  std::string screen = Screen();
  EXPECT_EQ(screen.substr(0, screen.find('\n')), "zwei");
  char buffer[80];
  EXPECT_EQ(std::string(machine->console.TrimmedRowText(22, buffer)), "neu");
  EXPECT_EQ(std::string(machine->console.TrimmedRowText(23, buffer)), "status");
}

// Received text is drawn in the console's colours (yellow on the screen's blue) until the far end
// sets its own, and its reset returns to them.
TEST_F(PortCommands, ReceivedTextTakesTheConsoleColours) {
  machine->standardOutput.SetTarget(pc::StandardOutput::Target::Console);
  line->DeliverAt(1, "a\x1b[31mb\x1b[0mc");
  EXPECT_EQ(Run("SETUP COM2 9600 8 N 1 2 BUFFER\nSEARCH A \"NIE\" \"\"\n"), 0);
  std::string screen = Screen();
  std::size_t at = screen.find("abc");
  ASSERT_NE(at, std::string::npos) << screen;
  int row = static_cast<int>(std::count(screen.begin(), screen.begin() + static_cast<long>(at), '\n'));
  // On the first row rfind gives npos, and npos + 1 wraps to 0, so the column is right there too.
  int col = static_cast<int>(at - (screen.rfind('\n', at) + 1));
  // The high digit is the background and the low one the text: 1E is yellow on blue, 14 red on
  // blue.
  EXPECT_EQ(machine->screen.Attr(col, row), 0x1E);
  EXPECT_EQ(machine->screen.Attr(col + 1, row), 0x14);
  EXPECT_EQ(machine->screen.Attr(col + 2, row), 0x1E);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// Hostile received bytes reach only the screen model: no key is queued or changed, the cursor
// stays on the screen, and text after the sequences is drawn as cells.
TEST(ReceivedBytes, HostileSequencesOnlyChangeCells) {
  auto machine = pc::MakeTestMachine();
  machine->standardOutput.SetTarget(pc::StandardOutput::Target::Console);
  ScriptState state(*machine);
  std::string hostile = "\x1b]0;Fenstertitel\x07"        // window title
                        "\x1b[0;68;\"dir\";13p"          // DOS keyboard reassignment
                        "\x1b[" + std::string(10000, '9') + "H" +
                        "\x1b[?1049h\x1bP+q\x1b\\";
  // A fixed seed gives the same bytes on every run. The top byte is used because the low bits of
  // such a generator repeat after short periods.
  unsigned seed = 3;
  for (int i = 0; i < 5000; ++i) {
    seed = seed * 1103515245u + 12345u;
    hostile += static_cast<char>(seed >> 24);
  }
  // ENDE at the start of row 1 shows that the filter has come back out of whatever sequence the
  // random bytes left open.
  hostile += "\x1b[0m\x1b[2J\x1b[HENDE";
  for (char c : hostile) state.FilterReceived(c);
  machine->standardOutput.Flush();
  EXPECT_TRUE(machine->keyboard.Empty());
  char buffer[80];
  EXPECT_EQ(std::string(machine->console.RowText(1, buffer)).substr(0, 4), "ENDE");
}

}  // namespace
}  // namespace velmora
