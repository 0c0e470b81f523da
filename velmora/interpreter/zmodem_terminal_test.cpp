/*
 * Runs the mini terminal and RunZmodem against a scripted serial line, timed keys and a fake rz or
 * sz child, then checks what reached the line, the log and the screen. The fixture hands the
 * machine a FakeStarter; a test fills the Shared record before the transfer starts, and the
 * FakeChild made from it plays that script and writes back what it was given. Keys, line data and
 * time limits are measured on the machine's own clock in milliseconds. Log() closes the log, so it
 * belongs after the last action of a test.
 */
#include "velmora/session/zmodem_transfer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "velmora/interpreter/script_state.h"
#include "velmora/serial/serial_driver.h"
#include "velmora/session/cursor_keys.h"
#include "velmora/session/mini_terminal.h"
#include "velmora/testing/line_session_fixture.h"

namespace velmora {
namespace {

// A child the test steers: what it writes, what it ends after, and what it was given.
struct FakeChild final : pc::ChildProgram {
  struct Shared {
    std::vector<std::string> argv;
    std::string output;          // written at once
    std::string messages;        // its standard error
    std::size_t endAfterInput = std::string::npos;  // ends once it got this many bytes
    bool endAtOnce = false;
    std::string input;
    bool stopped = false;
    bool ended = false;
  };
  explicit FakeChild(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
  // The record outlives the child through the shared pointer, so a test can still see here that
  // the child is gone.
  ~FakeChild() override { shared->ended = true; }
  int OutputFd() const override { return -1; }
  // Hands out at most n bytes and removes them from the front, so long output drains over several
  // calls; 0 means nothing is left.
  std::size_t ReadOutput(std::uint8_t* buffer, std::size_t n) override {
    std::size_t k = std::min(n, shared->output.size());
    std::copy_n(shared->output.data(), k, buffer);
    shared->output.erase(0, k);
    return k;
  }
  // Takes all n bytes while the child lives and 0 once it has ended. The default limit npos is
  // never reached, so such a child does not end through its input.
  std::size_t WriteInput(const std::uint8_t* bytes, std::size_t n) override {
    if (shared->ended) return 0;
    shared->input.append(reinterpret_cast<const char*>(bytes), n);
    if (shared->input.size() >= shared->endAfterInput) shared->ended = true;
    return n;
  }
  std::string TakeMessages() override { return std::exchange(shared->messages, {}); }
  // endAtOnce takes effect only after the output has been read to the end, so no scripted byte is
  // lost. 143 is 128 + 15, the shell's status for a program ended by SIGTERM.
  std::optional<int> Ended() override {
    if (shared->endAtOnce && shared->output.empty()) shared->ended = true;
    return shared->ended ? std::optional<int>(shared->stopped ? 143 : 0) : std::nullopt;
  }
  // Marks the child as stopped only if it was still running; a Stop after a natural end leaves the
  // exit status at 0.
  void Stop() override {
    if (!shared->ended) shared->stopped = true;
    shared->ended = true;
  }
  std::shared_ptr<Shared> shared;
};

struct FakeStarter final : pc::ProgramStarter {
  // A non-empty refusal makes the start fail with that text. Otherwise the new child shares the
  // one record, so its script must be set beforehand and argv shows the latest start.
  std::unique_ptr<pc::ChildProgram> Start(const std::vector<std::string>& argv, std::string& error) override {
    if (!refusal.empty()) {
      error = refusal;
      return nullptr;
    }
    child->argv = argv;
    return std::make_unique<FakeChild>(child);
  }
  std::shared_ptr<FakeChild::Shared> child = std::make_shared<FakeChild::Shared>();
  std::string refusal;
};

// The literal is split after \x18 because B and the zeros are hex digits and would otherwise be
// read as part of the escape.
constexpr std::string_view kRequestInit = "**\x18" "B00000000000000\r\x8a\x11";
constexpr std::string_view kCancel = "\x18\x18\x18\x18\x18\x18\x18\x18\x18\x18\b\b\b\b\b\b\b\b\b\b";

class AnsiTerminal : public testing::LineSession {
protected:
  void SetUp() override {
    LineSession::SetUp();
    // Must come before the ScriptState is made, which takes its terminal mode from the
    // environment.
    machine->environment.Set("PC_TERMINAL_MODE", "ansi");
    auto owned = std::make_unique<FakeStarter>();
    // The machine owns the starter from the next line on; this plain pointer only lets the tests
    // reach it.
    starter = owned.get();
    machine->SetProgramStarter(std::move(owned));
    InitDriver(*machine);
    state = std::make_unique<ScriptState>(*machine);
    state->SetUp(1, 0xE3, 2, true);  // COM2, 9600 baud
    state->sessionLog.Create("VELMORA.LOG");
  }
  void TearDown() override {
    // The state was built on the fixture's machine, so it goes first.
    state.reset();
    LineSession::TearDown();
  }
  std::string Log() {
    state->sessionLog.Close();
    return Get("VELMORA.LOG");
  }
  FakeChild::Shared& child() { return *starter->child; }
  std::unique_ptr<ScriptState> state;
  FakeStarter* starter = nullptr;
};

TEST_F(AnsiTerminal, TheModeComesFromTheEnvironment) {
  EXPECT_EQ(state->terminalMode, TerminalMode::kAnsi);
  for (const char* setting : {"", "dos", "DOS", "vt100"}) {
    machine->environment.Set("PC_TERMINAL_MODE", setting);
    EXPECT_EQ(ScriptState(*machine).terminalMode, TerminalMode::kDos) << setting;
  }
  machine->environment.Set("PC_TERMINAL_MODE", "Ansi");
  EXPECT_EQ(ScriptState(*machine).terminalMode, TerminalMode::kAnsi);
}

TEST_F(AnsiTerminal, CursorKeysSendTheirSequencesWithEchoAndLog) {
  // F9 is pushed after these keys to leave the terminal; it adds nothing to the bytes expected on
  // the line.
  const std::uint8_t cursorKeys[] = {pc::scan::kUp,   pc::scan::kDown, pc::scan::kRight, pc::scan::kLeft,
                                     pc::scan::kHome, pc::scan::kEnd,  pc::scan::kPgUp,  pc::scan::kPgDn,
                               pc::scan::kInsert, pc::scan::kDelete};
  const std::string expected = "\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[L\x1b[3~";
  state->localEcho = true;
  for (std::uint8_t k : cursorKeys) machine->keyboard.PushExtended(k);
  machine->keyboard.PushExtended(pc::scan::kF9);
  EXPECT_TRUE(MiniTerminal(*state));
  EXPECT_EQ(line->written(), expected);
  EXPECT_EQ(Log(), "*MiniTermAnfang*" + expected + "-MiniTermEnde-");
  EXPECT_EQ(CursorKeySequence(pc::scan::kF1), "");
}

// The same header that starts a receive in ANSI mode is logged here as ordinary text. The Return
// goes out on the line, so F7 has not opened a prompt that would take it.
TEST_F(AnsiTerminal, DosModeSendsNothingForCursorKeysAndStartsNoTransfer) {
  state->terminalMode = TerminalMode::kDos;
  line->DeliverAt(10, kRequestInit);
  for (std::uint8_t k : {pc::scan::kUp, pc::scan::kDelete, pc::scan::kF7, pc::scan::kF8})
    keys.Extended(100, k);
  keys.Type(100, "\r").Extended(200, pc::scan::kF9);
  EXPECT_TRUE(MiniTerminal(*state));
  EXPECT_EQ(line->written(), "\r");
  EXPECT_TRUE(child().argv.empty());
  EXPECT_EQ(Log(), "*MiniTermAnfang*" + std::string(kRequestInit) + "-MiniTermEnde-");
}

TEST_F(AnsiTerminal, AFarEndsStartReceivesByItselfAndLogsAMarker) {
  child().output = "**\x18" "B0100000023be50\r\x8a\x11";
  child().messages = "rz waiting to receive.\rReceiving: a.bin\n\rBytes received:  5/ 5\r\nTransfer complete\n";
  // The child ends once it has been given the whole header, which lets the terminal go on and see
  // F9.
  child().endAfterInput = kRequestInit.size();
  line->DeliverAt(10, "rz\r" + std::string(kRequestInit));
  keys.Extended(1000, pc::scan::kF9);
  EXPECT_TRUE(MiniTerminal(*state));
  EXPECT_EQ(child().argv, (std::vector<std::string>{"rz", "-vv", "--restricted", "--protect"}));
  EXPECT_EQ(child().input, kRequestInit);  // the held header, then the rest
  EXPECT_EQ(line->written(), "**\x18" "B0100000023be50\r\x8a\x11");
  EXPECT_EQ(Log(), "*MiniTermAnfang*rz\r\r\n*ZMODEM: Empfangen a.bin, 5 Bytes, ok*\r\n-MiniTermEnde-");
  EXPECT_NE(Screen().find("ZMODEM: Empfangen a.bin, 5 Bytes, ok\n"), std::string::npos);
  // Only the text before the header was shown; the header went to the child instead.
  EXPECT_EQ(machine->standardOutput.captured(), "rz\r");
}

TEST_F(AnsiTerminal, F7SendsTheNamedFileAtTheLinesSpeed) {
  Put("up.bin", "x");
  child().output = std::string(9600, 'z');
  child().messages = "Sending: up.bin\nBytes Sent:      1   BPS:1\nTransfer complete\n";
  child().endAtOnce = true;
  machine->keyboard.PushExtended(pc::scan::kF7);
  for (char c : std::string("UP.BIN\r")) machine->keyboard.Push(static_cast<std::uint8_t>(c));
  // 9600 bytes at 960 a second take 10 seconds, so F9 at 15000 comes after the transfer.
  keys.Extended(15000, pc::scan::kF9);
  EXPECT_TRUE(MiniTerminal(*state));
  // The double dash ends the options, so a file name that begins with a dash is not taken for one.
  EXPECT_EQ(child().argv, (std::vector<std::string>{"sz", "-vv", "--", "up.bin"}));  // the name on disk
  EXPECT_EQ(line->written(), std::string(9600, 'z'));
  EXPECT_EQ(Log(), "*MiniTermAnfang*\r\n*ZMODEM: Senden up.bin, 1 Bytes, ok*\r\n-MiniTermEnde-");
}

TEST_F(AnsiTerminal, TheChildsOutputLeavesAtTheLinesPace) {
  child().output = std::string(9600, 'z');
  child().endAtOnce = true;
  pc::Ms start = machine->Now();
  RunZmodem(*state, ZmodemDirection::kSend, "a");
  pc::Ms took = machine->Now() - start;
  EXPECT_EQ(line->written().size(), 9600u);
  // 9600 / 960 gives 10000 ms, with 100 ms allowed either way.
  EXPECT_GE(took, 9900);  // 960 bytes a second at 9600 baud
  EXPECT_LE(took, 10100);
}

TEST_F(AnsiTerminal, WaysATransferEndsAndTheTerminalGoesOn) {
  struct Case {
    const char* name;
    // Given the moment the transfer starts.
    std::function<void(FakeChild::Shared&, pc::ScriptedLine&, testing::TimedKeys&, pc::Ms)> arrange;
    std::string outcome;
    // Counted from the start of the transfer: the hang-up at 1000 has to end it between 3000 and
    // 3100.
    pc::Ms lowest, highest;  // when it ends, on the program's clock
    int cancels;  // how often the cancel went out
  };
  using Child = FakeChild::Shared;
  using Line = pc::ScriptedLine;
  using Keys = testing::TimedKeys;
  const Case cases[] = {
      {"Esc cancels", [](Child&, Line&, Keys& k, pc::Ms at) { k.Type(at + 1000, "a\x1b"); }, "abgebrochen", 1500,
       1600, 1},
      // What the far end still sends is dropped until it is quiet; a far end that goes on is told again.
      {"Esc, the far end goes on a while", [](Child&, Line& l, Keys& k, pc::Ms at) {
         k.Type(at + 1000, "\x1b");
         // The last data comes at 2300; with 500 ms of quiet after it the end falls at 2800 at the
         // earliest, against 1500 when nothing follows the Esc.
         for (pc::Ms t = 1000; t < 2400; t += 100) l.DeliverAt(at + t, "\x18ZMODEM-data");
       }, "abgebrochen", 2800, 3000, 2},
      {"silence", [](Child&, Line&, Keys&, pc::Ms) {}, "Gegenstelle antwortet nicht", kSilenceMs, kSilenceMs + 100,
       0},
      {"skipped", [](Child& c, Line&, Keys&, pc::Ms) {
         // The closing "Transfer complete" must not turn a skipped file into a success.
         c.messages = "Receiving: a.bin\nrz: cannot open a.bin: Permission denied\nSkipped\nTransfer complete\n";
         c.endAtOnce = true;
       }, "nicht geschrieben", 0, 100, 0},
      {"child fails", [](Child& c, Line&, Keys&, pc::Ms) { c.endAtOnce = true; }, "fehlgeschlagen", 0, 100, 0},
      // rz waits for the far end's closing words, which never come: the file is whole all the same.
      {"whole", [](Child& c, Line&, Keys&, pc::Ms) { c.messages = "Receiving: a.bin\nBytes received:  5/  5\n"; },
       "ok", kIdleChildMs, kIdleChildMs + 100, 0},
      // Last: the line stays closed.
      {"hang-up", [](Child&, Line& l, Keys&, pc::Ms at) { l.CloseAt(at + 1000); }, "Verbindung getrennt", 3000, 3100,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *starter->child = {};
    // Each case counts only its own cancels.
    line->ClearWritten();
    pc::Ms start = machine->Now();
    // Keys and line events are set by absolute time, so they are laid out from start before the
    // transfer runs.
    c.arrange(child(), *line, keys, start);
    RunZmodem(*state, ZmodemDirection::kReceive);
    pc::Ms took = machine->Now() - start;
    EXPECT_GE(took, c.lowest);
    EXPECT_LE(took, c.highest);
    EXPECT_TRUE(child().ended);
    std::string cancels;
    for (int i = 0; i < c.cancels; ++i) cancels += kCancel;
    EXPECT_EQ(line->written(), cancels);
    // The name and the byte count come from the child's messages: no "Receiving" line gives
    // "(keine Datei)", and no "Bytes received" line gives 0.
    std::string file = c.name == std::string("skipped") ? "a.bin, 0"
                       : c.name == std::string("whole") ? "a.bin, 5" : "(keine Datei), 0";
    EXPECT_NE(Screen().find("ZMODEM: Empfangen " + file + " Bytes, " + c.outcome + "\n"), std::string::npos);
  }
  EXPECT_EQ(line->written(), "");  // the hang-up came last
  EXPECT_EQ(machine->standardOutput.captured(), "");  // the far end's data after the cancel was dropped
  // Even on the closed line the terminal still opens and F9 leaves it normally.
  keys.Extended(machine->Now() + 10, pc::scan::kF9);
  EXPECT_TRUE(MiniTerminal(*state));
}

// Covers both failures: a starter that refuses, whose own text is logged, and no starter at all,
// which gets a fixed text. Neither run has a child, so the count stays 0.
TEST_F(AnsiTerminal, AProgramThatCannotStartIsTold) {
  starter->refusal = "nicht vorhanden";
  RunZmodem(*state, ZmodemDirection::kSend, "a.bin");
  machine->SetProgramStarter(nullptr);
  RunZmodem(*state, ZmodemDirection::kReceive);
  EXPECT_EQ(Log(), "\r\n*ZMODEM: Senden a.bin, 0 Bytes, sz nicht zu starten: nicht vorhanden*\r\n"
                   "\r\n*ZMODEM: Empfangen (keine Datei), 0 Bytes, rz nicht zu starten: kein Programmstart moeglich*\r\n");
}

}  // namespace
}  // namespace velmora
