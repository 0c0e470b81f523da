#include "velmora/testing/interpreter_test_support.h"
#include "velmora/session/text_helpers.h"

namespace velmora {
namespace {

using testing::InterpreterTest;

class ConditionTest : public InterpreterTest {};

// The rest of the IF line that runs next, for each operator, kind and ELSE placement.
TEST_F(ConditionTest, OperatorsKindsAndElse) {
  struct Case {
    const char* rest;  // what follows IF
    const char* runs;
  } const cases[] = {
      {"A>5 GOTO HIGH ELSE GOTO LOW", "GOTO HIGH "},
      {"A<5 GOTO HIGH ELSE GOTO LOW", " GOTO LOW"},
      {"A=6 x", "X"},
      {"A = 6 x", "X"},
      {"A<>6 x", ""},
      {"A=>1 x", "X"},
      {"A>>1 x", "X"},
      {"A>=6 x", "X"},
      {"A<=5 x", ""},
      {"A==6 x", "X"},
      {"A=<7 x", ""},         // "=" and a second operand "<7"
      {"A=6", ""},            // no blank after the second operand: it is empty (reported)
      {"A=1+5 LET B=2 LET C=3", "LET B=2 LET C=3"},
      {"A=1 GOTO X ELSE", ""},
      {"A=6 ELSE GOTO X", ""},
      {"A=1 WRITE \"ELSEWHERE\"", "WHERE\""},
      {"$Y = \"yes\" WRITE \"ok\"", "WRITE \"OK\""},
      {"$Y == \"yes\" x", ""},
      {"$Y == \" YES \" x", ""},   // the blank ends the second operand
      {"\"a b\" < \"ab\" x", "X"},
      {"\"abc\"<\"abcd\" x", "X"},
      {"\"\x84\" > \"z\" x", "X"},  // code page order: an umlaut sorts after z
      {"$Y>\"YEZ\" x", ""},
  };
  for (const Case& c : cases) {
    MakeRunner(1);
    state->intVars[0] = 6;
    state->stringVars['Y' - 'A'] = std::string_view(" YES ");
    runner->statement.restOfLine = std::string_view(c.rest);
    runner->EvalCondition();
    EXPECT_EQ(runner->statement.restOfLine, c.runs) << c.rest;
  }
}

TEST_F(ConditionTest, MissingOperatorReportsAndRunsNothing) {
  for (const char* rest : {"A GOTO X", "A=", ""}) {
    MakeRunner(3);
    runner->statement.restOfLine = std::string_view(rest);
    runner->EvalCondition();
    EXPECT_TRUE(ScreenHas("< > = <> >= <= erwartet in Zeile 0")) << rest << "\n" << Screen();
    EXPECT_EQ(runner->statement.restOfLine, "") << rest;
  }
}

TEST_F(ConditionTest, FaultyOperandsAreReportedByTheirReaders) {
  struct Case {
    const char* rest;
    const char* message;
  } const cases[] = {
      {"A=1", "_ in Zeile"},
      {"$A = \"a b\" x", "Kein 2.\" in:"},
      {"READCOM = \"x\" y", "\"_0\" in Zeile"},  // numeric: READCOM's letters are variables
  };
  for (const Case& c : cases) {
    MakeRunner(2);
    runner->statement.currentLine = std::string("IF ") + c.rest;
    runner->statement.restOfLine = std::string_view(c.rest);
    runner->EvalCondition();
    EXPECT_TRUE(ScreenHas(c.message)) << c.rest << "\n" << Screen();
  }
}

}  // namespace
}  // namespace velmora
