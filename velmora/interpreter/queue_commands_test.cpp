#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "velmora/interpreter/script_runner.h"
#include "velmora/session/name_files.h"
#include "velmora/testing/session_test_fixture.h"

namespace velmora {
namespace {

using ::testing::HasSubstr;

// A state whose line is a recorder: what is sent is kept, what the far end "sent" is handed out
// one character a receive, then time-outs. Logging of sent strings is the real state's.
class RecordingState final : public ScriptState {
public:
  using ScriptState::ScriptState;
  void SendChar(char c) override { sent += c; }
  void ReceiveChar(char& c, std::uint8_t& status) override {
    ++receives;
    if (incoming.empty()) {
      status = 0x80;
      return;
    }
    c = incoming.front();
    incoming.erase(0, 1);
    status = 0;
  }
  std::string sent, incoming;
  int receives = 0;
};

class SendQueueTest : public testing::SessionTest {
protected:
  void SetUp() override {
    SessionTest::SetUp();
    auto recording = std::make_unique<RecordingState>(*machine);
    line = recording.get();
    state = std::move(recording);
    runner = std::make_unique<ScriptRunner>(*machine, *state);
    // A buffered port that was set up and has received nothing: the drains between lines take
    // nothing, and a report opens the MiniTerminal, which ends (no key can come) with exit code 1.
    state->portSetUp = true;
    state->buffered = true;
    Put("anna.NAM", "anna: anna@example.org\r\n");
    // A jump lands on the label's line.
    Put("T.VLM", "; the queue commands jump here\r\n:MAIL\r\n");
    runner->scriptFile.Load("T.VLM", 1024);
  }
  void TearDown() override {
    runner.reset();
    SessionTest::TearDown();
  }

  void Open(const std::string& queue) {
    Put("anna.SND", queue);
    OpenNameFiles(*state, "anna");
  }
  void Command(void (ScriptRunner::*handler)(), std::string_view rest = "") {
    runner->statement.restOfLine = rest;
    (runner.get()->*handler)();
  }
  std::string Archive() {
    state->sentArchive.Flush();
    return Get("anna.OLD");
  }

  RecordingState* line = nullptr;
  std::unique_ptr<ScriptRunner> runner;
};

TEST_F(SendQueueTest, FreshQueueFindsNoRecipient) {
  Open("@@@\r\n");
  Command(&ScriptRunner::CmdIfAdress, ":NEXT rest");
  EXPECT_EQ(runner->statement.restOfLine.str(), "rest ");  // the label is taken, no jump
  EXPECT_EQ(state->lineNumber, 0);
  EXPECT_TRUE(runner->currentAddress.empty());
  EXPECT_EQ(state->sendLinesRead, 1);
  EXPECT_EQ(Archive(), "");
}

TEST_F(SendQueueTest, RecipientAddressAndBody) {
  Open("@@@\r\n:anna\r\nHallo\r\n@@@ Ende\r\n:bob@x.org\r\nZweite\r\n@@@\r\n");
  state->sessionLog.Create("VELMORA.LOG");

  Command(&ScriptRunner::CmdIfAdress, ":MAIL");
  EXPECT_EQ(state->lineNumber, 2);
  EXPECT_EQ(runner->currentAddress.str(), "anna@example.org");
  Command(&ScriptRunner::CmdSendAdress);
  Command(&ScriptRunner::CmdSend);
  EXPECT_EQ(line->sent, "anna@example.orgHallo\r");
  EXPECT_EQ(Archive(), ":anna\r\nHallo\r\n@@@ Ende\r\n");

  // The next recipient already holds an '@': the names file is not asked.
  Command(&ScriptRunner::CmdIfAdress, ":MAIL");
  EXPECT_EQ(runner->currentAddress.str(), "bob@x.org");
  Command(&ScriptRunner::CmdSendAdress);
  Command(&ScriptRunner::CmdSend);
  EXPECT_EQ(line->sent, "anna@example.orgHallo\rbob@x.orgZweite\r");
  EXPECT_EQ(Archive(), ":anna\r\nHallo\r\n@@@ Ende\r\n:bob@x.org\r\nZweite\r\n@@@\r\n");

  state->sessionLog.Close();
  EXPECT_EQ(Get("VELMORA.LOG"), ">>>anna@example.org<<<>>>Hallo^M<<<>>>bob@x.org<<<>>>Zweite^M<<<");

  // Queue used up: SEND does nothing, IFADRESS finds nobody.
  Command(&ScriptRunner::CmdSend);
  state->lineNumber = 0;
  Command(&ScriptRunner::CmdIfAdress, ":MAIL");
  EXPECT_EQ(state->lineNumber, 0);
  EXPECT_TRUE(runner->currentAddress.empty());
  EXPECT_EQ(state->sendLinesRead, 7);
}

TEST_F(SendQueueTest, LongLinesAreCutButKeepTheirCarriageReturn) {
  const std::string full(255, 'b');
  Open(full + "\r\n" + std::string(10000, 'c') + "\r\n@@@\r\n");
  Command(&ScriptRunner::CmdSend);
  const std::string cut(255, 'c');
  EXPECT_EQ(line->sent, full + "\r" + cut + "\r");
  EXPECT_EQ(Archive(), full + "\r\n" + cut + "\r\n@@@\r\n");
}

TEST_F(SendQueueTest, QueueWithoutClosingMarkerEndsAtItsEnd) {
  Open(":x@y\r\nerste\r\nzweite");
  Command(&ScriptRunner::CmdIfAdress, ":MAIL");
  Command(&ScriptRunner::CmdSend);
  EXPECT_EQ(line->sent, "erste\rzweite\r");
  EXPECT_EQ(Archive(), ":x@y\r\nerste\r\nzweite\r\n");
}

TEST_F(SendQueueTest, SendLineAndReadSnd) {
  Open("@@@\r\nAT^M\r\nwort\r\n");
  EXPECT_EQ(runner->ReadSendLine().str(), "@@@");  // not archived
  Command(&ScriptRunner::CmdSendLine);
  EXPECT_EQ(line->sent, "AT\r");  // no carriage return added; the caret pair is expanded
  EXPECT_EQ(runner->ReadSendLine().str(), "wort");
  EXPECT_EQ(runner->ReadSendLine().str(), "");
  EXPECT_EQ(runner->ReadSendLine().str(), "");
  EXPECT_EQ(state->sendLinesRead, 5);
  EXPECT_EQ(Archive(), "AT^M\r\n");
}

TEST_F(SendQueueTest, DrainBetweenLinesInBiosModeStopsAtTheFirstTimeOut) {
  state->buffered = false;  // BIOS mode
  line->incoming = "OK";
  Open("eins\r\nzwei\r\n@@@\r\n");
  Command(&ScriptRunner::CmdSend);
  EXPECT_EQ(line->sent, "eins\rzwei\r");
  EXPECT_EQ(line->receives, 4);  // O, K, time-out; time-out
}

// Before SETNAME, and at the end of the queue, the commands report; the MiniTerminal then ends
// the program with exit code 1, as no key can come.
TEST_F(SendQueueTest, Reports) {
  struct Case {
    void (ScriptRunner::*handler)();
    bool open;
    const char* message;
  };
  const Case cases[] = {
      {&ScriptRunner::CmdIfAdress, false, "SETNAME nicht aufgerufen"},
      {&ScriptRunner::CmdSend, false, "SETNAME nicht aufgerufen"},
      {&ScriptRunner::CmdSendLine, false, "SETNAME nicht aufgerufen"},
      {&ScriptRunner::CmdSendLine, true, "Keine Zeile zum Senden"},
      {&ScriptRunner::CmdSendAdress, true, "Keine Adresse mehr da"},
  };
  for (const Case& c : cases) {
    if (c.open) Open("");
    int code = 0;
    try {
      Command(c.handler, ":L");
    } catch (const pc::ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1) << c.message;
    EXPECT_THAT(Screen(), HasSubstr(std::string(c.message) + " in Zeile 0")) << c.message;
    EXPECT_EQ(line->sent, "");
    machine->console.ClrScr();
    CloseNameFiles(*state);
  }
}

// The commands that send need a SETUP, like the port commands; before it a report ends the program.
TEST_F(SendQueueTest, SendingBeforeSetupIsReported) {
  struct Case {
    void (ScriptRunner::*handler)();
    const char* word;
  };
  const Case cases[] = {
      {&ScriptRunner::CmdSendAdress, "SENDADRESS"},
      {&ScriptRunner::CmdSend, "SEND"},
      {&ScriptRunner::CmdSendLine, "SENDLINE"},
  };
  state->portSetUp = false;
  Open("@@@\r\n:anna\r\nHallo\r\n@@@\r\n");
  runner->currentAddress = "anna@example.org";
  for (const Case& c : cases) {
    runner->statement.commandWord = c.word;
    int code = 0;
    try {
      Command(c.handler);
    } catch (const pc::ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1) << c.word;
    EXPECT_THAT(Screen(), HasSubstr(std::string("Kein SETUP vor ") + c.word + " in Zeile 0")) << c.word;
    machine->console.ClrScr();
  }
  EXPECT_EQ(line->sent, "");
  EXPECT_EQ(state->sendLinesRead, 0);  // nothing was taken from the queue
}

}  // namespace
}  // namespace velmora
