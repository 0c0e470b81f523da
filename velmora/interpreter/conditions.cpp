/*
 * Decides the test of an IF line and leaves in statement.restOfLine what runs next: the part
 * before ELSE when the test holds, the part after it when not, or nothing. EvalCondition works
 * from the text, with string or numeric operands and error reports. CutIf prepares the same
 * decision once for two simple expressions, and QuickIf then only evaluates them and picks a
 * branch. Both paths must split the line alike, so a change to one belongs in the other too.
 */
#include <string>

#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {

// Equal and Exact agree for numbers; for text, Equal ignores case and outer blanks while Exact
// compares the strings as read.
enum class Comparison { Greater, Less, Equal, NotEqual, GreaterOrEqual, LessOrEqual, Exact };

struct Operator {
  std::string_view written;
  Comparison comparison;
};

// Two-character operators first: a second character that makes none of them stays with the
// second operand.
constexpr Operator kOperators[] = {
    {"<>", Comparison::NotEqual},       {"=>", Comparison::NotEqual},   {">>", Comparison::NotEqual},
    {">=", Comparison::GreaterOrEqual}, {"<=", Comparison::LessOrEqual}, {"==", Comparison::Exact},
    {">", Comparison::Greater},         {"<", Comparison::Less},         {"=", Comparison::Equal},
};

// The first entry that the text starts with wins: in "=<7" no pair fits, so "=" is taken and "<7"
// stays as the operand. The result must refer into kOperators, because CutIf turns its address
// into an index.
const Operator& ReadOperator(std::string_view text) {
  for (const Operator& op : kOperators)
    if (text.substr(0, op.written.size()) == op.written) return op;
  return kOperators[8];  // nothing left: the report has been made, compare for equality
}

template <typename T>
bool Holds(Comparison comparison, const T& a, const T& b) {
  switch (comparison) {
    case Comparison::Greater: return a > b;
    case Comparison::Less: return a < b;
    case Comparison::Equal:
    case Comparison::Exact: return a == b;
    case Comparison::NotEqual: return a != b;
    case Comparison::GreaterOrEqual: return a >= b;
    case Comparison::LessOrEqual: return a <= b;
  }
  return false;
}

pc::Str255 Normalised(const pc::Str255& text) {
  pc::Str255 copy(TrimmedView(text.view()));
  UpCaseInPlace(copy);
  return copy;
}

}  // namespace

void ScriptRunner::CmdIf() { EvalCondition(); }

// A comparison of two simple expressions: the operator and both sides as EvalCondition finds
// them, and the statements it leaves when the test holds and when it does not.
void ScriptRunner::CutIf(CutStatement& cut) {
  std::string_view line = std::string_view(cut.text).substr(cut.argStart);
  std::size_t opPos = line.find_first_of("<=>");
  // Nothing is reported here: a line without an operator, or with nothing after it, just gets no
  // quick form; EvalCondition makes the report.
  if (opPos == std::string_view::npos || opPos + 1 >= line.size()) return;
  std::string_view firstText = line.substr(0, opPos);
  cut.left = SimpleExpression::Of(firstText.substr(0, firstText.find(' ')));
  if (!cut.left) return;

  pc::Str255 rest(line.substr(opPos));
  const Operator& op = ReadOperator(rest.view());
  rest.Erase(0, op.written.size());
  DropLeadingBlanks(rest);
  std::size_t blank = rest.view().find(' ');
  // A blank must close the second operand; EvalCondition reads it as empty otherwise.
  if (blank == std::string_view::npos) return;
  cut.right = SimpleExpression::Of(rest.view().substr(0, blank));
  if (!cut.right) return;
  rest.Erase(0, blank + 1);
  DropLeadingBlanks(rest);

  UpCaseInPlace(rest);
  std::string_view selected = rest.view();
  std::size_t elsePos = selected.find("ELSE");
  cut.rest = selected.substr(0, elsePos);
  cut.restOtherwise = elsePos == std::string_view::npos ? std::string_view() : selected.substr(elsePos + 4);
  // The position in kOperators, not the Comparison value; QuickIf looks it up in the same table.
  cut.comparison = static_cast<std::uint8_t>(&op - kOperators);
  cut.quick = &ScriptRunner::QuickIf;
}

bool ScriptRunner::QuickIf(const CutStatement& cut) {
  bool holds = Holds(kOperators[cut.comparison].comparison, cut.left->Evaluate(state.intVars),
                     cut.right->Evaluate(state.intVars));
  statement.restOfLine = holds ? cut.rest : cut.restOtherwise;
  return true;
}

void ScriptRunner::EvalCondition() {
  const pc::Str255 whole = statement.restOfLine;
  std::string_view line = whole.view();
  std::size_t opPos = line.find_first_of("<=>");
  bool operatorFound = opPos != std::string_view::npos && opPos + 1 < line.size();
  if (!operatorFound) ReportError("< > = <> >= <= erwartet");
  if (opPos == std::string_view::npos) opPos = line.size();

  pc::Str255 firstText(line.substr(0, opPos));
  // The first character of the first operand settles the kind for both sides, so READCOM = "x" is
  // read as numeric.
  bool textComparison = !firstText.empty() && (firstText[0] == '"' || firstText[0] == '$');
  pc::Str255 rest(line.substr(opPos));

  // An operand is read from its own text alone; the rest of the line is not touched.
  auto readTerm = [this](const pc::Str255& text) {
    pc::Str255 saved = statement.restOfLine;
    statement.restOfLine = text;
    pc::Str255 value = ReadStringTerm();
    statement.restOfLine = saved;
    return value;
  };
  auto readNumber = [this](const pc::Str255& text) {
    bool ok = false;
    return EvalExpression(text, ok);
  };

  pc::Str255 firstString;
  double firstNumber = 0;
  if (textComparison) {
    firstString = readTerm(firstText);
  } else {
    firstNumber = readNumber(firstText);
  }

  const Operator& op = ReadOperator(rest);
  rest.Erase(0, rest.empty() ? 0 : op.written.size());
  DropLeadingBlanks(rest);
  std::size_t blank = rest.view().find(' ');
  pc::Str255 secondText;
  if (blank != std::string_view::npos) {
    secondText = rest.view().substr(0, blank + 1);
    rest.Erase(0, blank + 1);
  }
  DropLeadingBlanks(rest);

  bool holds = false;
  if (textComparison) {
    pc::Str255 secondString = readTerm(secondText);
    if (op.comparison == Comparison::Exact) {
      holds = firstString.view() == secondString.view();
    } else {
      // The order is negative, zero or positive, and testing it against 0 lets Holds serve text
      // too: "YES" against "YEZ" is negative, so ">" fails.
      int order = Normalised(firstString).view().compare(Normalised(secondString).view());
      holds = Holds(op.comparison, order, 0);
    }
  } else {
    double secondNumber = readNumber(secondText);
    holds = Holds(op.comparison, firstNumber, secondNumber);
  }

  // Upper-casing finds ELSE however it was written, but reaches quoted text as well: WRITE "ok"
  // goes on as WRITE "OK".
  UpCaseInPlace(rest);
  std::string_view selected = rest.view();
  std::size_t elsePos = selected.find("ELSE");
  if (elsePos != std::string_view::npos) {
    selected = holds ? selected.substr(0, elsePos) : selected.substr(elsePos + 4);
  } else if (!holds) {
    selected = {};
  }
  // After a missing operator nothing runs, whatever the comparison gave.
  statement.restOfLine = operatorFound ? pc::Str255(selected) : pc::Str255();
}

}  // namespace velmora
