/*
 * Checks how script expressions are evaluated and how the commands built on them store their
 * results. Apart from the direct calls to ScientificForm, an expression goes through a
 * ScriptRunner, which expands it, parses it and, for integer arguments, converts the value to 16
 * bits. A command is driven by writing its arguments into statement.restOfLine and calling its
 * method; the outcome is then read from the state's variables, from what is left of the line and
 * from the screen. Faults are recognised by the exit code or by their message.
 */
#include <cmath>

#include "velmora/interpreter/expression.h"
#include "velmora/testing/interpreter_test_support.h"
#include "velmora/session/text_helpers.h"

namespace velmora {
namespace {

using testing::ExitCodeOf;
using testing::InterpreterTest;

struct Vars {
  char letter;
  std::int16_t value;
};

// vars names only the variables a row depends on; its default lets the other rows leave it out.
struct ValueCase {
  const char* expression;
  double expected;
  std::vector<Vars> vars = {};
};

class ExpressionTest : public InterpreterTest {
protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    MakeRunner();
  }
  // Letters must be capitals, because 'A' maps to index 0 and 'Z' to 25. A variable that is not
  // listed keeps the value an earlier row gave it.
  void Set(const std::vector<Vars>& vars) {
    for (const Vars& v : vars) state->intVars[static_cast<std::size_t>(v.letter - 'A')] = v.value;
  }
};

TEST_F(ExpressionTest, EvaluatesArithmeticFunctionsAndTheClock) {
  // Variables are replaced as text, which explains several results. With P=3 and I=1, PI*(2)
  // becomes 31*(2) and gives 62; with A=1, A5 becomes 15; with A=-5, 2-A becomes 2--5 and gives 7.
  // Brackets of different kinds close each other, missing closing ones are accepted, and a surplus
  // one ends the evaluation, so 1+2)*100 is 3. The literal for the pound sign is separated from
  // the A after it, because A is a hex digit and would become part of the escape.
  const ValueCase cases[] = {
      {"2+3*4", 14},          {"2*3-4*5", -14},      {"8/2/2", 2},          {"1-2-3", -4},
      {"(1+2)*3", 9},         {"[1+2}*3", 9},        {"{2*[3+1)}", 8},      {"((((1", 1},
      {"1+2)*100", 3},        {"2+", 2},             {"--5", -5},           {"2*-5", -10},
      {".5+5.", 5.5},         {"1/0", kPoleValue},   {"-1/0", kPoleValue},  {"0/0", kPoleValue},
      {"sin(0)", 0},          {"COT(0)", kPoleValue}, {"SGN(0)", 0},        {"SGN(-3)", -1},
      {"SQRT(0)", 0},         {"SQRT(16)", 4},       {"LN(1)", 0},          {"EXP(0)", 1},
      {"ABS(-3)", 3},         {"SQR(3)", 9},         {"FRAC(-2.5)", -0.5},  {"TRUNC(-2.7)", -2},
      {"ROUND(2.5)", 3},      {"ROUND(-2.5)", -3},   {"TAN(0)", 0},         {"ARCTAN(1)*4", 3.14159265358979},
      {"2*PI", 6.28318530718}, {"2*SIN(0)+X", 7, {{'X', 7}}},
      {"PI*(2)", 62, {{'P', 3}, {'I', 1}}},  // a "(" follows: P and I are variables
      {"AB", 12, {{'A', 1}, {'B', 2}}},      {"A5", 15, {{'A', 1}}},
      {"2-A", 7, {{'A', -5}}},               {"-A", -5, {{'A', -5}}},
      {"\x9C" "A", 12350, {{'A', 12346}}},          {"\x9C" "A", -32770, {{'A', -32768}}},
      {"\x9C" "A+1", 6, {{'A', 5}}},
      {"DAY*1", 2026},        {"MONTH", 3},          {"YEAR*1", 14},        {"HOUR", 12},
      {"MINUTE+SECOND", 0},
  };
  for (const ValueCase& c : cases) {
    Set(c.vars);
    bool ok = false;
    double value = runner->EvalExpression(c.expression, ok);
    EXPECT_TRUE(ok) << c.expression;
    // The relative part of the tolerance serves large results such as kPoleValue; the absolute
    // part leaves room where the expected value is 0.
    EXPECT_NEAR(value, c.expected, std::fabs(c.expected) * 1e-11 + 1e-11) << c.expression;
  }
}

TEST(ScientificFormTest, FourSignificantDigits) {
  // Four digits are kept, so 1.2346 is rounded up to 1.235.
  EXPECT_EQ(ScientificForm(12346), "1.235E+04");
  EXPECT_EQ(ScientificForm(-32768), "-3.277E+04");
  EXPECT_EQ(ScientificForm(5), "5.000E+00");
  EXPECT_EQ(ScientificForm(0), "0.000E+00");
  EXPECT_EQ(ScientificForm(12345), "1.235E+04");  // halves away from zero
}

TEST_F(ExpressionTest, ExpressionOnlyReachesTheFirstBlank) {
  bool ok = false;
  // EvalExpression cuts its text at the first blank, so *100 is never parsed.
  EXPECT_EQ(runner->EvalExpression("1+2 *100", ok), 3);
}

TEST_F(ExpressionTest, RandomNumbersAreFreshInRangeAndTheSameOnEveryRun) {
  std::vector<double> first;
  for (int i = 0; i < 50; ++i) {
    bool ok = false;
    double r = runner->EvalExpression("RND", ok);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1);
    first.push_back(r);
  }
  EXPECT_NE(first[0], first[1]);
  // A new runner begins again at the fixed seed, so its draws must equal the recorded ones exactly
  // and in the same order.
  ScriptState other(*machine);
  ScriptRunner again(*machine, other);
  for (double expected : first) {
    bool ok = false;
    EXPECT_EQ(again.EvalExpression("RND", ok), expected);
  }
}

// Faults end the program before SETUP; the message is the expanded, upper-cased text with "_"
// where the parser stood.
TEST(ExpressionFaultTest, ReportsWhereTheParserStood) {
  // An empty message marks a row that must evaluate without a fault. Other messages are searched
  // for as part of the screen, so a row may give just the beginning, as the 42-digit number does.
  struct Case {
    const char* expression;
    const char* message;
  } const cases[] = {
      {"", "_ in Zeile 0"},
      {"*5", "*_5 in Zeile"},
      {"2)3", ""},  // not a fault: the outer ")" ends the evaluation
      {"2PI", "2PI_ in Zeile"},
      {"PIRND", "PIRND_ in Zeile"},
      {"5(3)", "5(3_) in Zeile"},
      {"5((3)", "5((3_) in Zeile"},
      {"ln(0)", "LN(0)_ in Zeile"},
      {"LN(0)+1", "LN(0)+_1 in Zeile"},
      {"SQRT(-1)", "SQRT(-1)_ in Zeile"},
      {"x+", ""},
      {"1/0*2", "Zahlenbereich ueberschritten: 1/0*2_ in Zeile"},
      {"EXP(100)", "Zahlenbereich ueberschritten: EXP(100)_ in Zeile"},
      {"TRUNC(3000000000)", "Zahlenbereich ueberschritten: TRUNC(3000000000)_ in Zeile"},
      {"ROUND(-3000000000)", "Zahlenbereich ueberschritten: ROUND(-3000000000)_ in Zeile"},
      {"123456789012345678901234567890123456789012", "Zahlenbereich ueberschritten: "},
  };
  for (const Case& c : cases) {
    // A fault ends the program, so each row gets its own machine, state and runner, and no row can
    // find a message left by another.
    auto machine = pc::MakeTestMachine();
    ScriptState state(*machine);
    ScriptRunner runner(*machine, state);
    bool ok = true;
    int code = ExitCodeOf([&] { runner.EvalExpression(c.expression, ok); });
    std::string screen = testing::ScreenText(*machine);
    if (*c.message == '\0') {
      // Here -1 means that the evaluation returned without ending the program.
      EXPECT_EQ(code, -1) << c.expression;
      EXPECT_TRUE(ok) << c.expression;
    } else {
      EXPECT_EQ(code, 1) << c.expression;
      EXPECT_NE(screen.find(c.message), std::string::npos) << c.expression << "\n" << screen;
    }
  }
}

// After a fault the user may go on (after SETUP): the expression's value is then 0.
TEST_F(ExpressionTest, FaultyExpressionIsZeroWhenTheRunGoesOn) {
  MakeRunner(1);
  // Starting from 9 shows that LET really stored the 0 and did not just leave the variable alone.
  state->intVars[0] = 9;
  runner->statement.restOfLine = std::string_view("A=LN(0)");
  runner->CmdLet();
  EXPECT_EQ(state->intVars[0], 0);
}

TEST_F(ExpressionTest, IntegerConversionRoundsAndWrapsTo16Bits) {
  // Halves are rounded away from zero, then the low 16 bits are kept: 40000 - 65536 = -25536,
  // 65536 becomes 0, and 2147483647 has all its low 16 bits set, which reads as -1.
  struct Case {
    const char* expression;
    std::int16_t expected;
  } const cases[] = {
      {"7/2", 4},       {"-7/2", -4},   {"2.5", 3},    {"-2.5", -3},  {"0.5", 1},
      {"32767", 32767}, {"32768", -32768}, {"40000", -25536}, {"65536", 0}, {"2147483647", -1},
  };
  for (const Case& c : cases) {
    runner->statement.restOfLine = std::string_view(c.expression);
    EXPECT_EQ(runner->ReadIntArgument(), c.expected) << c.expression;
  }
}

TEST_F(ExpressionTest, IntegerConversionOutsideThe32BitRangeIsAFault) {
  // 1/0 is a valid expression worth 1.7E38 and fails only when it is converted to an integer. The
  // other two lie one step outside the 32-bit range. The marker stands at the very end because the
  // parser had read the whole text.
  for (const char* expression : {"1/0", "2147483648", "-2147483649"}) {
    MakeRunner(1);
    runner->statement.restOfLine = std::string_view(expression);
    EXPECT_EQ(runner->ReadIntArgument(), 0) << expression;
    EXPECT_TRUE(ScreenHas(std::string("Zahlenbereich ueberschritten: ") + expression + "_")) << Screen();
  }
}

TEST_F(ExpressionTest, LetStringAndCopy) {
  // The rest column shows where each command stops reading. In LET A = 1 + 2 the blanks after "="
  // are dropped and the expression is the single word 1, which leaves + 2. COPY counts from 1 and
  // raises a smaller start to 1 without shortening the count, so -3 2 gives ab.
  struct Case {
    const char* statement;  // the command word, then its arguments
    char kind;              // 'i' integer variable, 's' string variable
    char letter;
    const char* expected;
    const char* rest;       // what is left to run next
  } const cases[] = {
      {"LET A=1+2", 'i', 'A', "3", ""},
      {"LET A = 1 + 2", 'i', 'A', "1", "+ 2"},
      {"LET ABC = 5", 'i', 'A', "5", ""},
      {"LET b = -A", 'i', 'B', "-5", ""},
      {"LET A 5", 'i', 'A', "-5", "5"},  // no "=": the letter itself is the expression
      {"LET $a = \"x y\" ECHO", 's', 'A', "x y", "ECHO"},
      {"STRING $N 2.5", 's', 'N', "3", ""},
      {"STRING $N -2.5", 's', 'N', "-3", ""},
      {"STRING $N 40000", 's', 'N', "-25536", ""},
      {"STRING $N 0", 's', 'N', "0", ""},
      {"COPY $B \"abcdef\" 0 3", 's', 'B', "abc", ""},
      {"COPY $B \"abcdef\" 5 10", 's', 'B', "ef", ""},
      {"COPY $B \"abcdef\" 5 0", 's', 'B', "", ""},
      {"COPY $B \"abcdef\" 7 1", 's', 'B', "", ""},
      {"COPY $B \"abcdef\" -3 2 ECHO", 's', 'B', "ab", "ECHO"},
  };
  for (const Case& c : cases) {
    MakeRunner();
    // With A at -5, the right side of LET b = -A expands to --5, which the parser takes as -5.
    state->intVars[0] = -5;
    std::string_view text = c.statement;
    // The methods are called without the dispatcher, so the command word has to be cut off here.
    runner->statement.restOfLine = text.substr(text.find(' ') + 1);
    if (text.starts_with("LET")) runner->CmdLet();
    else if (text.starts_with("STRING")) runner->CmdString();
    else runner->CmdCopy();
    auto index = static_cast<std::size_t>(c.letter - 'A');
    std::string got = c.kind == 'i' ? std::to_string(state->intVars[index]) : state->stringVars[index].str();
    EXPECT_EQ(got, c.expected) << c.statement;
    EXPECT_EQ(TrimmedView(runner->statement.restOfLine.view()), c.rest) << c.statement;
  }
}

// "Fehlerhafte Variable" in LET: the right side is read but nothing is stored anywhere.
TEST_F(ExpressionTest, LetAfterABadVariableStoresNothing) {
  MakeRunner(1);
  // The leading blank is what makes the variable faulty: CmdLet looks at the first character
  // without skipping blanks.
  runner->statement.restOfLine = std::string_view(" A = 5 ECHO");
  runner->CmdLet();
  EXPECT_TRUE(ScreenHas("Fehlerhafte Variable in Zeile 0"));
  for (std::int16_t v : state->intVars) EXPECT_EQ(v, 0);
  EXPECT_EQ(TrimmedView(runner->statement.restOfLine.view()), "ECHO");
}

TEST_F(ExpressionTest, StringWithoutDollarNameStoresIntoZ) {
  MakeRunner(1);
  runner->statement.restOfLine = std::string_view("A 5");
  runner->CmdString();
  EXPECT_TRUE(ScreenHas("Keine StringVariable"));
  // The faulty name is still used up as a word, so 5 is read as the number and ends up at index
  // 25, which is Z.
  EXPECT_EQ(state->stringVars[25], "5");
}

}  // namespace
}  // namespace velmora
