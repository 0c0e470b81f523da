#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

#include "platform/host/signals.h"
#include "velmora/testing/line_session_fixture.h"

namespace velmora {
namespace {

using SessionLog = testing::LineSession;

constexpr std::string_view kSetup = "SETUP COM2 9600 8 N 1 4 BUFFER\n";

TEST_F(SessionLog, DialAndWaitSessionIsRecordedByteForByte) {
  line->ReplyTo("ATZ\r", "ATZ\r\r\nOK\r\n")
      .ReplyTo("ATDT 555\r", "\r\nCONNECT 9600\r\n\x1b[1;22r\x1b[31mName: ", 2000)
      .ReplyTo("gast\r", "\x1b[0mWillkommen\r\n");
  keys.Extended(60000, pc::scan::kF9);
  int code = Run(std::string(kSetup) +
                 "LOGALL NEW\n"
                 "WRITE \"ATZ^M\"\n"
                 "WAITFOR \"OK\" \"kein OK\"\n"
                 "WRITE \"ATDT 555^M\"\n"
                 "RECEIVE A \"CONNECT\" \"BUSY\" \"keine Verbindung\"\n"
                 "WAITFOR \"Name: \" \"kein Login\"\n"
                 "WRITE \"gast^M\"\n"
                 "WAITFOR \"nie\" \"Fehlschlag\"\n"
                 "WRITE \"BYE^M\"\n"
                 "LOGALL CLOSE\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Get("VELMORA.LOG"),
            ">>>ATZ\r<<<ATZ\r\r\nOK"
            ">>>ATDT 555\r<<<\r\n\r\nCONNECT"
            " 9600\r\n\x1b[1;22r\x1b[31mName: "
            ">>>gast\r<<<\x1b[0mWillkommen\r\n"
            "*MiniTermAnfang*-MiniTermEnde-"
            ">>>BYE\r<<<");
  std::string screen = Screen();
  EXPECT_NE(screen.find("Fehlschlag in Zeile 9"), std::string::npos) << screen;
  EXPECT_NE(screen.find("MiniTerminal aktiviert"), std::string::npos);
}

TEST_F(SessionLog, HalfDuplexLogsTheMarkedStringAndTheEcho) {
  int code = Run(std::string(kSetup) + "HALFDUPLEX\nLOGALL NEW\nWRITE \"ATZ^M\"\n");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Get("VELMORA.LOG"), ">>>ATZ\r<<<ATZ\r");
}

TEST_F(SessionLog, LogAllWords) {
  struct Case {
    const char* name;
    const char* before;  // file content before the run, or null for none
    std::string script;
    std::string after;
  };
  const std::string sep = "\r\n--------  New Session  --------\r\n\r\n";
  const std::vector<Case> cases = {
      {"NEW empties", "alt", "LOGALL NEW\nWRITE \"a\"\n", ">>>a<<<"},
      {"OLD appends a separator", "alt", "LOGALL OLD\nWRITE \"a\"\n", "alt" + sep + ">>>a<<<"},
      {"OLD on a missing file has no separator", nullptr, "LOGALL OLD\nWRITE \"a\"\n", ">>>a<<<"},
      {"no word appends", "alt", "LOGALL\nWRITE \"a\"\n", "alt>>>a<<<"},
      {"twice with CLOSE between", nullptr,
       "LOGALL\nWRITE \"a\"\nLOGALL CLOSE\nLOGALL\nWRITE \"b\"\n", ">>>a<<<>>>b<<<"},
      {"CLOSE while closed does nothing", "alt", "LOGALL CLOSE\nWRITE \"a\"\n", "alt"},
      {"NEW while open keeps what was written", nullptr,
       "LOGALL NEW\nWRITE \"a\"\nLOGALL NEW\nWRITE \"b\"\n", ">>>a<<<>>>b<<<"},
      {"OLD while open keeps it and separates", nullptr,
       "LOGALL NEW\nWRITE \"a\"\nLOGALL OLD\nWRITE \"b\"\n", ">>>a<<<" + sep + ">>>b<<<"},
  };
  for (const Case& c : cases) {
    machine = pc::MakeTestMachine();
    std::remove("VELMORA.LOG");
    if (c.before) Put("VELMORA.LOG", c.before);
    EXPECT_EQ(Run(std::string(kSetup) + c.script), 0) << c.name;
    EXPECT_EQ(Get("VELMORA.LOG"), c.after) << c.name;
  }
}

// Raises a signal at a given moment of the clock, as a user's kill would.
class SignalAt final : public pc::EventSource {
public:
  SignalAt(pc::Ms at, int sig) : at_(at), sig_(sig) {}
  void Gather(pc::Machine& m) override {
    if (!raised_ && m.Now() >= at_) {
      raised_ = true;
      std::raise(sig_);
    }
  }
  std::optional<pc::Ms> NextDue(pc::Ms) const override {
    return raised_ ? std::nullopt : std::optional<pc::Ms>(at_);
  }

private:
  pc::Ms at_;
  int sig_;
  bool raised_ = false;
};

TEST_F(SessionLog, EveryReceivedByteIsInTheLogAfterEveryWayOut) {
  pc::host::InstallTerminationSignals();
  const std::string received = "Daten 1\r\n\x1b[32mDaten 2\x1b[1;22r\r\n";
  const std::string late = "Daten 3\r\n";
  struct Case {
    const char* name;
    std::string lastLines;
    std::function<void(SessionLog&)> arrange;
    int code;
    std::string markers;
  };
  const std::vector<Case> cases = {
      {"end of the script", "", {}, 0, ""},
      {"error, no key can come", "WAITFOR \"nie\" \"weg\"\n", {}, 1,
       "*MiniTermAnfang*-MiniTermEnde-"},
      {"F10 and j", "TERMINAL \"Hand\"\n",
       [](SessionLog& t) { t.keys.Extended(50000, pc::scan::kF10).Type(50001, "j"); }, 1,
       "*MiniTermAnfang*-MiniTermEnde-"},
      {"SIGTERM", "WAITFOR \"nie\" \"weg\"\n", {}, 128 + SIGTERM, ""},
      {"SIGHUP", "WAITFOR \"nie\" \"weg\"\n", {}, 128 + SIGHUP, ""},
      {"peer hangs up", "WAITFOR \"nie\" \"weg\"\n",
       [](SessionLog& t) { t.line->CloseAt(700); }, 1, "*MiniTermAnfang*-MiniTermEnde-"},
  };
  for (const Case& c : cases) {
    machine = pc::MakeTestMachine();
    machine->SetTerminationNotice(&pc::host::TerminationSignals());
    line = &pc::AttachScriptedLine(*machine, 1);
    machine->AddSource(&keys);
    machine->keyboard.AddSource(&keys);
    line->DeliverAt(1, received).DeliverAt(600, late);
    std::unique_ptr<SignalAt> signal;
    if (c.code > 128) {
      signal = std::make_unique<SignalAt>(1500, c.code - 128);
      machine->AddSource(signal.get());
    }
    if (c.arrange) c.arrange(*this);
    int code = Run(std::string(kSetup) + "LOGALL NEW\nWAITFOR \"Daten 3^M^J\" \"x\"\n" + c.lastLines);
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(Get("VELMORA.LOG"), received + late + c.markers) << c.name;
  }
}

}  // namespace
}  // namespace velmora
