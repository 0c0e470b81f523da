/*
 * Runs whole scripts and compares the exit code, the screen and the files with what the language
 * promises. Most tests hand their text to RunProgram, while those that need a run to continue
 * after a report use MakeRunner and RunScript, and the RING tests call the command directly. Time
 * is the machine's own clock, so delays and tones can be checked to the millisecond without
 * waiting. The last tests check the GOSUB stack by itself, whose limit and whose answer when empty
 * also show in the script tests.
 */
#include <unistd.h>

#include <filesystem>

#include "velmora/interpreter/gosub_stack.h"
#include "velmora/testing/interpreter_test_support.h"

namespace velmora {
namespace {

using testing::InterpreterTest;

class ProgramTest : public InterpreterTest {};

TEST_F(ProgramTest, WithoutParametersOnlyTheUsageLine) {
  machine->args = pc::ProgramArgs(std::vector<std::string>{});
  EXPECT_EQ(testing::ExitCodeOf([&] { ProgramEntry(*machine); }), 0);
  EXPECT_EQ(machine->standardOutput.captured(), "Velmora [Scriptdatei] [Namenskuerzel]\r\n");
  // ProgramEntry writes the usage to standard output and exits before it touches the console, so
  // the screen is still 25 empty rows.
  EXPECT_EQ(Screen(), std::string(25, '\n'));
}

TEST_F(ProgramTest, ScriptNotFoundIsReportedWithLineZero) {
  machine->args = pc::ProgramArgs({"NIX"});
  EXPECT_EQ(testing::ExitCodeOf([&] { ProgramEntry(*machine); }), 1);
  // The line number is still 0 because no statement has been read.
  EXPECT_TRUE(ScreenHas("NIX.VLM nicht gefunden! in Zeile 0")) << Screen();
}

// The name as tab completion gives it, in any case of the suffix, is the script itself.
TEST_F(ProgramTest, TheSuffixIsNotAddedTwice) {
  Put("T.VLM", "ECHO \"x\"");
  for (const char* name : {"T.VLM", "t.vlm", "T.Vlm"}) {
    machine = pc::MakeTestMachine();
    machine->args = pc::ProgramArgs({name});
    EXPECT_EQ(testing::ExitCodeOf([&] { ProgramEntry(*machine); }), 0) << name;
    EXPECT_TRUE(ScreenHas("x")) << name;
  }
  machine = pc::MakeTestMachine();
  // The small suffix is recognised and not doubled, and the report shows it in capitals.
  machine->args = pc::ProgramArgs({"NIX.vlm"});
  EXPECT_EQ(testing::ExitCodeOf([&] { ProgramEntry(*machine); }), 1);
  EXPECT_TRUE(ScreenHas("NIX.VLM nicht gefunden! in Zeile 0")) << Screen();
}

TEST_F(ProgramTest, AScriptThatCannotBeReadIsReportedWithLineZero) {
  // A directory by that name exists but cannot be read as a script, so the report differs from the
  // one for a name that is not found.
  std::filesystem::create_directory("D.VLM");
  Put("U.VLM", "ECHO \"x\"");
  std::filesystem::permissions("U.VLM", std::filesystem::perms::none);
  std::vector<std::string> names = {"D"};
  if (geteuid() != 0) names.push_back("U");  // root reads a file whatever its permissions say
  for (const std::string& name : names) {
    machine = pc::MakeTestMachine();
    machine->args = pc::ProgramArgs({name});
    EXPECT_EQ(testing::ExitCodeOf([&] { ProgramEntry(*machine); }), 1) << name;
    EXPECT_TRUE(ScreenHas(name + ".VLM nicht lesbar! in Zeile 0")) << Screen();
  }
}

TEST_F(ProgramTest, AScriptWithAByteOrderMarkRunsFromItsFirstLine) {
  // The mark must be skipped, or ECHO would not be the first word. The UTF-8 pairs for ü and ß
  // reach the screen as the DOS code page bytes 81 and E1. The literal is split because the E of
  // ECHO is a hex digit and would otherwise join the escape before it.
  EXPECT_EQ(RunProgram("\xEF\xBB\xBF" "ECHO \"Gr\xC3\xBC\xC3\x9F\"\n"), 0);
  EXPECT_TRUE(ScreenHas("Gr\x81\xE1")) << Screen();
}

TEST_F(ProgramTest, BannerThenStatementsByTheLexicalRules) {
  // Several statements may share a line, with blanks around them and the command in small letters.
  // A semicolon or a label drops the rest of its line. B becomes 1 + 1, so the third text is 2.
  EXPECT_EQ(RunProgram("  echo \"one\"  \n"
                       "\n"
                       "DELAY 5 ECHO \"two\"\n"
                       "DELAY 1 ;comment ECHO \"never\"\n"
                       ":LABEL ECHO \"never\"\n"
                       "LET A=1 LET B=A+1 STRING $S B ECHO $S\n"
                       "ECHO \"last\" DELAY 1 ECHO \"end\"\n"
                       "\n\n"),
            0);
  // The cut falls at the first two empty rows in a row, so the single one below the banner stays
  // in the comparison.
  EXPECT_EQ(Screen().substr(0, Screen().find("\n\n\n")),
            "*** Velmora 1.1 - Kommunikationsscripte ***\n\none\ntwo\n2\nlast\nend");
}

TEST_F(ProgramTest, EmptyScriptEndsNormally) { EXPECT_EQ(RunProgram(""), 0); }

TEST_F(ProgramTest, StopMidLineEndsTheRun) {
  // STOP drops the rest of its own line as well as the lines after it, and counts as a normal end.
  EXPECT_EQ(RunProgram("ECHO \"a\" STOP ECHO \"b\"\nECHO \"c\""), 0);
  EXPECT_TRUE(ScreenHas("\na\n"));
  EXPECT_FALSE(ScreenHas("b\n"));
  EXPECT_FALSE(ScreenHas("c\n"));
}

// Each failure ends the program before SETUP with exit code 1 and names its line.
TEST_F(ProgramTest, ErrorsNameTheirLine) {
  struct Case {
    const char* script;
    const char* message;
  } const cases[] = {
      {"\n\nfoo bar", "Unbekannter Befehl: foo bar in Zeile 3"},
      {"\tECHO \"x\"", "Unbekannter Befehl: \tECHO \"x\" in Zeile 1"},
      {"ECHO \"x\"\nGOTO :NOWHERE\n\n", "GOTO Label nicht gefunden in Zeile 2"},
      {":A ; comment\nGOTO :A", "GOTO Label nicht gefunden in Zeile 2"},
      {"GOTO LABEL\nLABEL", "GOTO Label nicht gefunden in Zeile 1"},  // only ":" lines are labels
      {"GOTO :d\n:D\nFOO\n:D\nBAR", "Unbekannter Befehl: FOO in Zeile 3"},  // the first of two labels
      {"\n:X\nLET A=A+1\nIF A<2 GOTO :x\nFOO", "Unbekannter Befehl: FOO in Zeile 5"},
      {"LET A=*", "*_ in Zeile 1"},
      {"DELAY", "\n_ in Zeile 1"},
      {"CASE 1\nENDCASE", "CASE-Anweisung ohne korrekten Parameter in Zeile 1"},
      {"\nCASE A\n1:\nEND", "ENDCASE nicht gefunden CASE-Anweisung in Zeile 2"},
      {"END\nCASE B", "ENDCASE nicht gefunden CASE-Anweisung in Zeile 1"},
      {"IF A", "< > = <> >= <= erwartet in Zeile 1"},
      {"{\n}", "Unerwartetes Ende des Programms in Zeile 2"},
      {"{ start\nx\n", "{ ohne } im Script! in Zeile 2"},
      {"ECHO \"a$\"", "Variablenname erwartet in Zeile 1"},
      {"ECHO \"a", "Kein 2.\" in: ECHO \"a in Zeile 1"},
      {"ECHO a", "Kein \" oder $ in: ECHO a in Zeile 1"},
      {"POS 1 \"a\" \"b\"", "Keine IntegerVariable in Zeile 1"},
      {"LET 1=2", "Fehlerhafte Variable in Zeile 1"},
      {"WRITELNLOG \"x\"", "SETNAME nicht aufgerufen in Zeile 1"},
      {"LET A=1/0", "Zahlenbereich ueberschritten: 1/0_ in Zeile 1"},
  };
  for (const Case& c : cases) {
    MakeRunner();
    EXPECT_EQ(RunProgram(c.script), 1) << c.script;
    EXPECT_TRUE(ScreenHas(c.message)) << c.script << "\n" << Screen();
  }
}

TEST_F(ProgramTest, ARunThatGoesOnReportsTheNextStatementToo) {
  MakeRunner(1);
  // After the unknown FOO the run takes the next word on the line as a statement, so BAR is
  // reported as well. The second report ends the program with 1.
  EXPECT_EQ(RunScript("FOO BAR"), 1);
  EXPECT_TRUE(ScreenHas("Unbekannter Befehl: FOO BAR in Zeile 1"));
  EXPECT_TRUE(ScreenHas("Unbekannter Befehl: BAR in Zeile 1"));
}

TEST_F(ProgramTest, ACommentBlockWithoutEndRunsNothingOfIt) {
  MakeRunner(1);
  EXPECT_EQ(RunScript("ECHO \"a\"\n{ ECHO \"b\"\nECHO \"c\""), -1);
  EXPECT_TRUE(ScreenHas("{ ohne } im Script! in Zeile 3"));
  EXPECT_FALSE(ScreenHas("Unbekannter Befehl"));
}

// The exit handler destroys the state that an early end leaves, so its files are closed.
TEST_F(ProgramTest, AnErrorExitStillClosesTheNameFiles) {
  EXPECT_EQ(RunProgram("SETNAME \"X\"\nWRITELNLOG \"logged\"\nFOO"), 1);
  EXPECT_EQ(Get("X.LOG"), "logged\r\n");
}

TEST_F(ProgramTest, KeyBetweenStatementsEndsTheRunBeforeSetup) {
  // The key is already waiting when the run starts, so it is noticed before ECHO runs. It is also
  // taken from the keyboard, as the last check shows.
  machine->keyboard.Push('x');
  EXPECT_EQ(RunProgram("ECHO \"a\""), 1);
  EXPECT_FALSE(ScreenHas("\na\n"));
  EXPECT_TRUE(machine->keyboard.Empty());
}

TEST_F(ProgramTest, CommentBlocksAreSkippedAndCounted) {
  EXPECT_EQ(RunProgram("{ block\nECHO \"hidden\"\n}\n{ one line }\n"
                       "{\n}\nECHO \"shown\"\nFOO"),
            1);
  EXPECT_FALSE(ScreenHas("hidden"));
  EXPECT_TRUE(ScreenHas("shown"));
  EXPECT_TRUE(ScreenHas("Unbekannter Befehl: FOO in Zeile 8"));
}

TEST_F(ProgramTest, JumpsRereadTheScriptAndFindLabelsAnywhere) {
  // A runs from 1 to 3 before the loop ends. The rest of a jump's line still runs, and only then
  // the line below the label. :IN is found although it stands in a comment block, and the run goes
  // on inside it until GOTO :LAST leaves before the closing brace.
  EXPECT_EQ(RunProgram("LET A=0\n"
                       ":LOOP\n"
                       "LET A=A+1\n"
                       "IF A<3 GOTO :loop\n"
                       "STRING $S A\n"
                       "ECHO \"A=$S\"\n"
                       "GOTO :IN ECHO \"rest of the jump line\"\n"
                       "{\n"
                       ":IN\n"
                       "ECHO \"inside\"\n"
                       "GOTO :LAST\n"
                       "}\n"
                       ":LAST"),
            0);
  EXPECT_TRUE(ScreenHas("A=3\nrest of the jump line\ninside\n")) << Screen();
}

TEST_F(ProgramTest, ReturnGoesOnAfterTheGosubLine) {
  EXPECT_EQ(RunProgram("GOSUB :SUB ECHO \"at the start\"\n"
                       "FOO\n"
                       ":SUB\n"
                       "ECHO \"in sub\"\n"
                       "RETURN ECHO \"after return\""),
            1);
  EXPECT_TRUE(ScreenHas("at the start\nin sub\nafter return\nUnbekannter Befehl: FOO in Zeile 2"))
      << Screen();
}

TEST_F(ProgramTest, ReturnWithoutGosubRestartsAtTheTop) {
  // Each RETURN starts again at the first line, so A grows by one per pass. While A is 1 or 2 the
  // false condition skips its whole line, STOP included; at 3 both statements run.
  EXPECT_EQ(RunProgram("LET A=A+1\nIF A=3 ECHO \"three\" STOP\nRETURN"), 0);
  // The text stands in small letters after IF but is expected on the screen in capitals.
  EXPECT_TRUE(ScreenHas("THREE"));
}

TEST_F(ProgramTest, IfParamComparesWithEveryParameter) {
  // The comparison ignores case, so "ab" meets Ab, and the script's own name T counts as a
  // parameter too.
  EXPECT_EQ(RunProgram("IFPARAM \"ab\" ECHO \"yes\"\nIFPARAM \"t\" ECHO \"name\"\nIFPARAM \"zz\" ECHO \"no\"",
                       {"T", "Ab"}),
            0);
  EXPECT_TRUE(ScreenHas("YES\nNAME\n"));
  EXPECT_FALSE(ScreenHas("NO"));
}

TEST_F(ProgramTest, CaseBranchesNestAndEndLeavesTheInnermostBlock) {
  EXPECT_EQ(RunProgram("LET A=2\nLET B=1\n"
                       "CASE A ECHO \"case line\"\n"
                       "1:\nECHO \"one\"\nEND\n"
                       "05,3,2: ignored\nECHO \"two\"\n"
                       "  CASE B\n  1:\n  ECHO \"inner\"\n  END\n  2:\n  ECHO \"no\"\n  END\n  ENDCASE\n"
                       "ECHO \"after inner\"\nEND\n"
                       "ELSE\nECHO \"else\"\nENDCASE\n"
                       "CASE A\n1, 2:\nEND\n5:\nEND\nENDCASE\n"
                       "LET C=-4\nCASE C\n-4:\nECHO \"minus four\"\n5:\nEND\nENDCASE"),
            1);
  EXPECT_TRUE(ScreenHas("case line\ntwo\ninner\nafter inner\nminus four\n"
                        "Unbekannter Befehl: 5: in Zeile 32"))
      << Screen();
  EXPECT_FALSE(ScreenHas("one\n"));
  EXPECT_FALSE(ScreenHas("else"));
}

TEST_F(ProgramTest, CaseAfterItsParameterErrorTakesTheElseBranch) {
  MakeRunner(1);
  // After the bad parameter neither the empty label nor the lone comma may count as a match, so
  // the ELSE branch is the one that runs.
  EXPECT_EQ(RunScript("CASE 1\n:\n,:\nECHO \"label\"\nEND\nELSE\nECHO \"else\"\nENDCASE"), -1);
  EXPECT_TRUE(ScreenHas("CASE-Anweisung ohne korrekten Parameter in Zeile 1"));
  EXPECT_TRUE(ScreenHas("else"));
  EXPECT_FALSE(ScreenHas("label"));
}

TEST_F(ProgramTest, KeyDuringDelayEndsOnlyTheDelay) {
  WaitingKeys typed({'x'});
  machine->AddSource(&typed);
  machine->keyboard.AddSource(&typed);
  // -1 counts as 65535 ms, so a clock below 100 shows that the key cut the delay short. The delay
  // takes the key, or it would end the run before the next statement.
  EXPECT_EQ(RunProgram("DELAY -1\nECHO \"went on\""), 0);
  EXPECT_TRUE(ScreenHas("went on"));
  EXPECT_LT(machine->Now(), 100);
  // The key source is local to the test, so the machine and the keyboard must both let go of it
  // before it is destroyed.
  machine->RemoveSource(&typed);
  machine->keyboard.RemoveSource(&typed);
}

TEST_F(ProgramTest, DelayCountsAsUnsigned16Bits) {
  // As an unsigned 16-bit number -1536 is 65536 - 1536 = 64000 ms. The upper bound leaves a little
  // room for the rest of the run.
  EXPECT_EQ(RunProgram("DELAY -1536"), 0);
  EXPECT_GE(machine->Now(), 64000);
  EXPECT_LT(machine->Now(), 64100);
}

// Keeps the pitches in the order they were set; a 0 in the list is silence.
class ToneLog : public pc::ToneSink {
public:
  void Tone(int hz) override { tones.push_back(hz); }
  std::vector<int> tones;
};

TEST_F(ProgramTest, SoundRingAndTheExitHandlerSilence) {
  ToneLog log;
  machine->speaker.SetSink(&log);
  EXPECT_EQ(RunProgram("SOUND 10\nSOUND 440\nFOO"), 1);
  // SOUND 10 must leave nothing in the log, so the first entry is already the 440.
  EXPECT_EQ(log.tones.front(), 440);
  EXPECT_EQ(machine->speaker.frequency(), 0);  // the exit handler silenced it
}

TEST_F(ProgramTest, RingBeforeSetupIsReported) {
  EXPECT_EQ(RunProgram("RING"), 1);
  EXPECT_TRUE(ScreenHas("Kein SETUP vor RING in Zeile 1")) << Screen();
}

TEST_F(ProgramTest, RingWithAKeyWaitingSoundsNothing) {
  MakeRunner();
  state->portSetUp = true;  // a buffered port with nothing received: RING only rings
  state->buffered = true;
  ToneLog log;
  machine->speaker.SetSink(&log);
  machine->keyboard.Push('x');
  runner->CmdRing();
  // Entries of 0 are allowed, as switching the speaker off is not a sound.
  for (int hz : log.tones) EXPECT_EQ(hz, 0);
  EXPECT_TRUE(machine->keyboard.Empty());
}

// Types one key at a given moment of the program's clock.
class KeyAt : public pc::KeySource {
public:
  explicit KeyAt(pc::Ms at) : at_(at) {}
  void Gather(pc::Machine& m) override {
    // The clock can step past the chosen moment, so later times count too, and typed_ keeps a
    // second call from typing the key again.
    if (!typed_ && m.Now() >= at_) {
      m.keyboard.Push('k');
      typed_ = true;
    }
  }
  // Names the moment of the key until it has been typed, then reports that nothing more is due.
  std::optional<pc::Ms> NextDue(pc::Ms) const override { return typed_ ? std::nullopt : std::optional(at_); }
  bool Exhausted() const override { return typed_; }

private:
  pc::Ms at_;
  bool typed_ = false;
};

TEST_F(ProgramTest, RingRisesThreeTimesPerCycleUntilAKey) {
  MakeRunner();
  state->portSetUp = true;  // a buffered port with nothing received: RING only rings
  state->buffered = true;
  ToneLog log;
  machine->speaker.SetSink(&log);
  // The terms are a rise of 300 ms, a pause of 200, a rise of 400, a pause of 100 and a rise of
  // 500, which makes 1500. The last 1000 lie within the long pause, so the key comes at 2500.
  KeyAt key(300 + 200 + 400 + 100 + 500 + 1000);  // during the long pause of the first cycle
  machine->AddSource(&key);
  machine->keyboard.AddSource(&key);
  runner->CmdRing();
  // A rise sets one pitch per millisecond and ends with a 0, so three rises leave 1200 pitches and
  // 3 silences. Entries 0 to 299 are 300 to 599 Hz, entry 300 is silence and the second rise
  // starts at entry 301.
  ASSERT_EQ(log.tones.size(), 300u + 400u + 500u + 3u);
  EXPECT_EQ(log.tones[0], 300);
  EXPECT_EQ(log.tones[299], 599);
  EXPECT_EQ(log.tones[300], 0);
  EXPECT_EQ(log.tones[301], 400);
  EXPECT_EQ(machine->Now(), 2500);
  EXPECT_TRUE(machine->keyboard.Empty());
  machine->keyboard.RemoveSource(&key);
  machine->RemoveSource(&key);
}

TEST_F(ProgramTest, RingWithNoKeyToComeEndsAtOnce) {
  MakeRunner();
  state->portSetUp = true;  // a buffered port with nothing received: RING only rings
  state->buffered = true;
  runner->CmdRing();
  // Only a key ends the ringing, and none can come, so RING must return without moving the clock.
  EXPECT_EQ(machine->Now(), 0);
}

TEST_F(ProgramTest, TraceShowsEveryLineReadAndStaysOn) {
  EXPECT_EQ(RunProgram("TRACE\nFULLDUPLEX\n\nECHO \"x\"\nHALFDUPLEX"), 0);
  // A line is shown before it runs, so ECHO "x" stands above its x. The empty line leaves no row
  // of its own.
  EXPECT_TRUE(ScreenHas("FULLDUPLEX\nECHO \"x\"\nx\nHALFDUPLEX\n")) << Screen();
}

TEST_F(ProgramTest, ClrScrClearsTheWindow) {
  EXPECT_EQ(RunProgram("ECHO \"before\"\nCLRSCR\nECHO \"after\""), 0);
  EXPECT_EQ(Screen().substr(0, 6), "after\n");
}

// Hostile scripts: each ends with a clear message or normally, never with a crash or a hang.
TEST_F(ProgramTest, BadInput) {
  struct Case {
    std::string script;
    int code;
    const char* message;
  } const cases[] = {
      {std::string("\x01\x02\xff\x00\x1b ECHO\n", 9), 1, "Unbekannter Befehl: \x01\x02\xff"},
      {"ECHO \"ok\" " + std::string(100000, 'x') + "\nFOO", 1, "ok\nUnbekannter Befehl: xxxxxxxxxx"},
      {"LET A=" + std::string(255, '('), 1, "((_ in Zeile 1"},
      {"LET N=0\n:DEEP\nLET N=N+1\nIF N<10000 GOSUB :DEEP\nSTRING $S N\nECHO \"depth $S\"\nFOO", 1,
       "depth 10000\nUnbekannter Befehl: FOO in Zeile 7"},
      {":X\nGOSUB :X", 1, "Kein Speicher fuer GOSUB in Zeile 2"},
      {"CASE A\n1:\nECHO \"x\"", 1, "ENDCASE nicht gefunden CASE-Anweisung in Zeile 1"},
      {"{\n" + std::string(3000, '\n'), 1, "{ ohne } im Script! in Zeile 3001"},
  };
  for (const Case& c : cases) {
    MakeRunner();
    EXPECT_EQ(RunProgram(c.script), c.code) << c.script.substr(0, 40);
    EXPECT_TRUE(ScreenHas(c.message)) << c.script.substr(0, 40) << "\n" << Screen();
  }
}

TEST(GosubStackTest, PopsNewestFirstThenZero) {
  GosubStack stack;
  ASSERT_TRUE(stack.Push(5));
  ASSERT_TRUE(stack.Push(9));
  EXPECT_EQ(stack.Pop(), 9);
  EXPECT_EQ(stack.Pop(), 5);
  // An empty stack answers 0 and does not fail, which agrees with RETURN going back to the top
  // when there was no GOSUB.
  EXPECT_EQ(stack.Pop(), 0);
  EXPECT_TRUE(stack.Empty());
}

TEST(GosubStackTest, RefusesBeyondItsMemoryAndFreesAllOnDestruction) {
  auto stack = std::make_unique<GosubStack>();
  for (std::size_t i = 0; i < GosubStack::kMaxDepth; ++i) ASSERT_TRUE(stack->Push(1));
  // The push beyond the limit is refused and leaves the depth as it was.
  EXPECT_FALSE(stack->Push(1));
  EXPECT_EQ(stack->Depth(), GosubStack::kMaxDepth);
  stack.reset();  // under ASan: no node leaks
}

}  // namespace
}  // namespace velmora
