/*
 * Checks the readers of string terms and variable names, and CmdPos, by placing text in
 * statement.restOfLine and calling them directly, without running a script. Most cases compare
 * both the value and what is left of the line, since the next reader depends on that remainder.
 * Fault cases make a new runner for each input, so that one report and its message belong to one
 * case.
 */
#include "velmora/testing/interpreter_test_support.h"
#include "velmora/session/text_helpers.h"

namespace velmora {
namespace {

using testing::InterpreterTest;

class StringTermTest : public InterpreterTest {
protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    MakeRunner();
  }
};

// The remainder matters as much as the value: "$A$B" must stop before the second variable, and
// "$AB" must leave the "B".
TEST_F(StringTermTest, LiteralsVariablesAndEscapes) {
  struct Case {
    const char* rest;
    const char* value;
    const char* left;  // statement.restOfLine afterwards, blanks at both ends removed
  } const cases[] = {
      {"\"abc\" ECHO", "abc", "ECHO"},
      {"  \"a b <=> c\"", "a b <=> c", ""},
      {"\"\"", "", ""},
      {"\"$$\"", "$", ""},
      {"\"^^X\"", "^X", ""},
      {"\"^m^M\"", "\r\r", ""},
      {"\"^[^?\"", "\x1b\xff", ""},
      {"\"ab^\"", "ab", ""},
      {"\"<$a>\"", "<hi>", ""},
      {"\"x$C\"", "x\r", ""},            // escapes after substitution
      {"\"$D!\"", "$A!", ""},            // a variable's "$" is not expanded again
      {"$a tail", "hi", "tail"},
      {"$A$B", "hi", "$B"},
      {"$AB", "hi", "B"},
  };
  // Indexes 0, 2 and 3 are A, C and D. C holds an escape, which must still act once substituted
  // into a literal; D holds a variable's name, which must come out as plain text.
  state->stringVars[0] = std::string_view("hi");
  state->stringVars[2] = std::string_view("^M");
  state->stringVars[3] = std::string_view("$A");
  for (const Case& c : cases) {
    runner->statement.restOfLine = std::string_view(c.rest);
    pc::Str255 value = runner->ReadStringTerm();
    EXPECT_EQ(value, c.value) << c.rest;
    EXPECT_EQ(TrimmedView(runner->statement.restOfLine.view()), c.left) << c.rest;
  }
}

// "@" is code 64, so "^@" gives 0. The expected text carries its length, because a plain C string
// would end at that zero.
TEST_F(StringTermTest, ControlAtSignGivesCodeZero) {
  runner->statement.restOfLine = std::string_view("\"a^@b\"");
  EXPECT_EQ(runner->ReadStringTerm().view(), std::string_view("a\0b", 3));
}

// Two times 200 characters make 400; the second copy is cut after 55 of them.
TEST_F(StringTermTest, SubstitutionKeepsTheFirst255Characters) {
  state->stringVars[0] = std::string(200, 'x');
  runner->statement.restOfLine = std::string_view("\"$A$A\"");
  EXPECT_EQ(runner->ReadStringTerm().size(), 255u);
}

// The blank after "two" is the one TakeWord adds. Once the line is used up, further calls give an
// empty word and report nothing.
TEST_F(StringTermTest, NextWordCutsAtOneBlank) {
  runner->statement.restOfLine = std::string_view("   one  two");
  EXPECT_EQ(runner->NextWord(), "one");
  EXPECT_EQ(runner->statement.restOfLine, " two ");
  EXPECT_EQ(runner->NextWord(), "two");
  EXPECT_EQ(runner->NextWord(), "");
}

TEST_F(StringTermTest, ReadConShowsThePromptAndReadsALine) {
  // The keys are queued beforehand because ReadStringTerm does not return until the console has
  // read its line.
  machine->keyboard.Push('j');
  machine->keyboard.Push('a');
  machine->keyboard.Push(pc::key::kEnter);
  runner->statement.restOfLine = std::string_view("READCON \"Weiter? \" ECHO");
  EXPECT_EQ(runner->ReadStringTerm(), "ja");
  EXPECT_TRUE(ScreenHas("Weiter? ja"));
  EXPECT_EQ(TrimmedView(runner->statement.restOfLine.view()), "ECHO");
}

// Each fault is reported; when the run goes on the term has the value shown and the rest of
// the literal is still processed.
TEST_F(StringTermTest, FaultsAndWhatFollowsThem) {
  struct Case {
    const char* rest;
    const char* message;
    const char* value;
    const char* left;
  } const cases[] = {
      {"$1 x", "Fehlerhafte Variable in Zeile", "", "x"},
      {"$", "Fehlerhafte Variable in Zeile", "", ""},
      {"\"a$1$Ab\"", "Fehlerhafte Variable in Zeile", "a$1hib", ""},
      {"\"ab$\"", "Variablenname erwartet in Zeile", "ab$", ""},
      {"\"abc", "Kein 2.\" in: ECHO \"abc in Zeile", "abc", "abc"},
      {"word", "Kein \" oder $ in: ECHO \"abc", "", ""},
      {"", "Kein \" oder $ in:", "", ""},
  };
  for (const Case& c : cases) {
    // One report is expected per case, and the argument allows for one answer to it. Variables and
    // statement are set afterwards, on the new runner.
    MakeRunner(1);
    state->stringVars[0] = std::string_view("hi");
    // Two of the messages quote currentLine, not restOfLine, so it is set apart from the text
    // being read.
    runner->statement.currentLine = std::string_view("ECHO \"abc");
    runner->statement.restOfLine = std::string_view(c.rest);
    EXPECT_EQ(runner->ReadStringTerm(), c.value) << c.rest;
    EXPECT_EQ(TrimmedView(runner->statement.restOfLine.view()), c.left) << c.rest;
    EXPECT_TRUE(ScreenHas(c.message)) << c.rest << "\n" << Screen();
  }
}

// Lower-case names give the same index as upper-case ones, and the first reader leaves "k" for the
// second. Each bad name must give 25, still a valid index, along with its report.
TEST_F(StringTermTest, VariableNameReaders) {
  runner->statement.restOfLine = std::string_view("$q k");
  EXPECT_EQ(runner->ReadStringVarName(), 'Q' - 'A');
  EXPECT_EQ(runner->ReadIntVarName(), 'K' - 'A');
  for (const char* bad : {"$", "$AB", "A", ""}) {
    MakeRunner(1);
    runner->statement.restOfLine = std::string_view(bad);
    EXPECT_EQ(runner->ReadStringVarName(), 25) << bad;
    EXPECT_TRUE(ScreenHas("Keine StringVariable")) << bad;
  }
  for (const char* bad : {"AB", "$A", "1", ""}) {
    MakeRunner(1);
    runner->statement.restOfLine = std::string_view(bad);
    EXPECT_EQ(runner->ReadIntVarName(), 25) << bad;
    EXPECT_TRUE(ScreenHas("Keine IntegerVariable")) << bad;
  }
}

TEST_F(StringTermTest, PosFindsTheFirstExactOccurrence) {
  struct Case {
    const char* rest;
    std::int16_t expected;
  } const cases[] = {
      {"P \"lo\" \"hello lo\"", 4},
      {"P \"LO\" \"hello\"", 0},
      {"P \"\" \"hello\"", 0},
      {"p $A \"say hi\"", 5},
  };
  state->stringVars[0] = std::string_view("hi");
  for (const Case& c : cases) {
    // P is index 15. The -1 is a value CmdPos never stores, so an expected 0 proves that it wrote
    // the result.
    state->intVars[15] = -1;
    runner->statement.restOfLine = std::string_view(c.rest);
    runner->CmdPos();
    EXPECT_EQ(state->intVars[15], c.expected) << c.rest;
  }
}

}  // namespace
}  // namespace velmora
