/*
 * Runs whole scripts against a scripted line and compares VELMORA.LOG byte for byte. In the
 * expected logs a sent string stands between >>> and <<<, what was read follows, and a stay in the
 * MiniTerminal leaves its two starred markers. The tests go from one long dialogue through the
 * LOGALL words and the ways a run can end to the moment at which bytes reach the disk.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

#include "platform/host/start/signals.h"
#include "velmora/testing/line_session_fixture.h"

namespace velmora {
namespace {

using SessionLog = testing::LineSession;

constexpr std::string_view kSetup = "SETUP COM2 9600 8 N 1 4 BUFFER\n";

TEST_F(SessionLog, DialAndWaitSessionIsRecordedByteForByte) {
  line->ReplyTo("ATZ\r", "ATZ\r\r\nOK\r\n")
      .ReplyTo("ATDT 555\r", "\r\nCONNECT 9600\r\n\x1b[1;22r\x1b[31mName: ", 2000)
      .ReplyTo("gast\r", "\x1b[0mWillkommen\r\n");
  // The wait for "nie" fails and opens the MiniTerminal; F9 at 60000 leaves it, and the script
  // goes on to write BYE and ends with code 0.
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
  // WAITFOR reads no further than its match, so the CR LF after OK is read by the RECEIVE that
  // follows and stands after the second <<<; likewise " 9600" comes only with the wait for "Name:
  // ".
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
  // The second ATZ is the local echo: without HALFDUPLEX, as in LogAllWords, a string the line
  // does not answer leaves nothing after <<<.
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
    // The log of the case before is still on disk, so a case without prior content has to remove
    // it to begin with no file.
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
    // Without raised_ each later poll would raise the signal again, as at_ stays in the past.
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
  // Where the last wait fails or TERMINAL runs, the MiniTerminal opens and its markers follow the
  // received bytes; a signal ends the run without it, so no markers appear.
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
    // The late text is nine bytes, about 10 ms at 9600 8N1, so it is in by about 610, ahead of the
    // hang-up at 700 and the signal at 1500.
    line->DeliverAt(1, received).DeliverAt(600, late);
    std::unique_ptr<SignalAt> signal;
    // Codes above 128 are 128 plus the signal number: SIGTERM is 15, so its code is 143 and 143 -
    // 128 gives the signal back.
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

// Looks at a file's size at every poll point, with the moment.
class SizeProbe final : public pc::EventSource {
public:
  explicit SizeProbe(std::string name) : name_(std::move(name)) {}
  void Gather(pc::Machine& m) override {
    std::error_code ignored;
    auto size = std::filesystem::file_size(name_, ignored);
    // The log does not exist until LOGALL NEW has run; a failed look counts as size 0, since
    // file_size's error value would be a huge number.
    seen.push_back({m.Now(), ignored ? 0 : static_cast<std::size_t>(size)});
  }
  struct Look {
    pc::Ms at;
    std::size_t size;
  };
  std::vector<Look> seen;

private:
  std::string name_;
};

// While a stretch streams in, what has arrived reaches the session log and a redirected standard
// output a frame later at the latest, in its order, and no byte before the wire carries it; the
// files are written once a frame, not once a byte.
TEST_F(SessionLog, AStreamReachesTheLogAndStandardOutputWithinAFrame) {
  const int out = ::open("STDOUT.TXT", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(out, 0);
  machine->standardOutput.SetTarget(pc::StandardOutput::Target::HostFd, out);
  machine->AddSource(&machine->standardOutput);
  std::string text;
  // The stream has only lower case letters and line feeds, so WAITFOR can match ENDE only at the
  // very end. The 1504 bytes take about 1567 ms.
  for (int i = 0; i < 1500; ++i)
    text.push_back(i % 50 == 49 ? '\n' : static_cast<char>('a' + i % 26));
  text += "ENDE";
  line->DeliverAt(200, text);
  SizeProbe log("VELMORA.LOG"), shown("STDOUT.TXT");
  machine->AddSource(&log);
  machine->AddSource(&shown);
  int code = Run(std::string(kSetup) + "LOGALL NEW\nWAITFOR \"ENDE\" \"x\"\n");
  // Goes back to Capture before the descriptor is closed, so that no later output is written to a
  // closed one.
  machine->standardOutput.SetTarget(pc::StandardOutput::Target::Capture);
  ::close(out);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Get("VELMORA.LOG"), text);
  EXPECT_EQ(Get("STDOUT.TXT"), text);
  const double byteMs = 10000.0 / 9600;
  auto arrived = [&](double t) {
    // Before 200 the difference is negative and must not reach the cast to size_t. The + 1 counts
    // the byte due at 200 itself: t = 210 gives 9 + 1 = 10.
    if (t < 200) return std::size_t{0};
    return std::min(text.size(), static_cast<std::size_t>((t - 200) / byteMs) + 1);
  };
  for (const SizeProbe* probe : {&log, &shown}) {
    std::set<pc::Ms> writes;
    std::size_t before = 0;
    for (const SizeProbe::Look& look : probe->seen) {
      if (look.at > 200 + 1400 * byteMs) break;  // the end of the stream and of the run
      const auto t = static_cast<double>(look.at);
      ASSERT_GE(look.size, arrived(t - pc::kFrameMs)) << "at " << look.at;
      ASSERT_LE(look.size, arrived(t)) << "at " << look.at;
      if (look.size != before) writes.insert(look.at);
      before = look.size;
    }
    // 1400 byte times are about 1458 ms. The bound is one write a frame over that stretch, with
    // two to spare for its ends; a write for each byte would come to about 1400.
    EXPECT_LE(writes.size(), static_cast<std::size_t>(1400 * byteMs / pc::kFrameMs) + 2);
  }
  // The probes are locals and the fixture's machine outlives this body, so it must let go of them
  // first.
  machine->RemoveSource(&log);
  machine->RemoveSource(&shown);
}

}  // namespace
}  // namespace velmora
