#include <gtest/gtest.h>

#include <string>

#include "platform/machine/clock.h"
#include "velmora/interpreter/expression.h"
#include "velmora/interpreter/simple_expression.h"
#include "velmora/testing/interpreter_test_support.h"

namespace velmora {
namespace {

using testing::InterpreterTest;

double ByText(std::string_view word, const IntVariables& vars) {
  pc::Str255 text = ExpandExpression(word, vars, [] { return pc::DateTime{}; });
  return ParseExpression(text.view(), [] { return 0.5; }).value;
}

// The quick evaluation gives what expanding the word and parsing the text give, whatever sign
// the variables have; words whose text could read otherwise get no quick form.
TEST(SimpleExpressionTest, SameValueAsTheTextPath) {
  const char* simple[] = {"A",   "a",    "1000", "007",   "A+1", "A-1", "1-A", "1+A", "A*B",
                          "B/A", "A/0",  "0/0",  "A-B",   "b*7", "999999999*A"};
  IntVariables vars{};
  const std::int16_t values[][2] = {{0, 0}, {5, 3}, {-5, 3}, {5, -3}, {-32768, -1}, {32767, 2}};
  for (const char* word : simple) {
    auto quick = SimpleExpression::Of(word);
    ASSERT_TRUE(quick) << word;
    for (const auto& v : values) {
      vars[0] = v[0];
      vars[1] = v[1];
      EXPECT_EQ(quick->Evaluate(vars), ByText(word, vars)) << word << " A=" << v[0] << " B=" << v[1];
    }
  }
  for (const char* word : {"", "-A", "+1", "AB", "2A", "A1", "A+", "PI", "A+B+C", "A--1", "(A)",
                           "1.5", "1234567890", "A(1)", "DAY", "A+B*2"})
    EXPECT_FALSE(SimpleExpression::Of(word)) << word;
}

class StatementCutTest : public InterpreterTest {};

// Every line below runs several times, so each later run comes from its cut: the output must be
// what the first run of the same text gives.
TEST_F(StatementCutTest, LaterRunsOfALineDoWhatTheFirstDid) {
  MakeRunner();
  EXPECT_EQ(RunScript("LET A=0\n"
                      ":L\n"
                      "LET A=A+1 STRING $S A ECHO $S\n"
                      "IF A<3 GOTO :L ELSE echo \"done\" LET B = 7*A ECHO \"b\"\n"
                      "IF B<>7*A ECHO \"wrong\"\n"
                      "IF A>=4 STOP\n"
                      "GOTO :L ECHO \"after\"\n"),
            -1);
  EXPECT_EQ(Screen().substr(0, Screen().find("\n\n")), "1\n2\n3\nDONE\nB\nafter\n4\nDONE\nB");
}

// The quick forms leave their faults to the handlers, which report them on every run: a product
// beyond the 32-bit range on each of three passes, then a missing label (the script is then at
// its end). Four reports: the run goes on after four answers in the MiniTerminal, not after three.
TEST_F(StatementCutTest, FaultsAreReportedOnEveryRun) {
  const std::string script = "LET C=3\n"
                             ":L\n"
                             "LET A=A+1 LET B=C*999999999 LET D=A\n"
                             "IF A<3 GOTO :L\n"
                             "GOTO :NONE ECHO \"x\"\n";
  MakeRunner(4);
  EXPECT_EQ(RunScript(script), -1);
  EXPECT_EQ(state->intVars[1], 0);  // what a range fault stores
  EXPECT_EQ(state->intVars[3], 3);
  MakeRunner(3);
  EXPECT_EQ(RunScript(script), 1);
  EXPECT_TRUE(ScreenHas("GOTO Label nicht gefunden in Zeile 5")) << Screen();
}

// A loop that never waits still takes a key within a few hundred statements.
TEST_F(StatementCutTest, AKeyStopsALoopThatNeverWaits) {
  struct KeyAfter final : StatementGate {
    pc::Keyboard& keyboard;
    int admitted = 0;
    explicit KeyAfter(pc::Keyboard& k) : keyboard(k) {}
    bool Admit() override {
      if (++admitted == 1000) keyboard.Push('x');
      return admitted < 100000;
    }
  };
  MakeRunner();
  KeyAfter gate(machine->keyboard);
  runner->gate = &gate;
  EXPECT_EQ(RunScript(":L\nLET A=A+1\nGOTO :L\n"), 1);
  EXPECT_GT(gate.admitted, 1000);
  EXPECT_LE(gate.admitted, 1000 + 256);
}

}  // namespace
}  // namespace velmora
