/*
 * Evaluates a script condition and replaces restOfLine with the commands it selects. EvalCondition
 * splits the line at the first comparison character, reads both operands as text or both as
 * numbers depending on how the first one begins, and then keeps the part before or after ELSE.
 * CmdIf gets no result back, so the outcome shows only in restOfLine.
 */
#include <string>

#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {

// Exact differs from Equal for text alone, where it skips trimming and upper-casing; for numbers
// the two are the same.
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

const Operator& ReadOperator(std::string_view text) {
  for (const Operator& op : kOperators)
    if (text.substr(0, op.written.size()) == op.written) return op;
  // Index 8 is the "=" entry, so this depends on the table's order. Text beginning with <, = or >
  // never gets here, as each has a one-character entry.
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

void ScriptRunner::EvalCondition() {
  // A copy, because line points into it while readTerm overwrites restOfLine for a time.
  const pc::Str255 whole = restOfLine;
  std::string_view line = whole.view();
  std::size_t opPos = line.find_first_of("<=>");
  bool operatorFound = opPos != std::string_view::npos && opPos + 1 < line.size();
  if (!operatorFound) ReportError("< > = <> >= <= erwartet");
  if (opPos == std::string_view::npos) opPos = line.size();

  pc::Str255 firstText(line.substr(0, opPos));
  bool textComparison = !firstText.empty() && (firstText[0] == '"' || firstText[0] == '$');
  pc::Str255 rest(line.substr(opPos));

  // An operand is read from its own text alone; the rest of the line is not touched.
  auto readTerm = [this](const pc::Str255& text) {
    pc::Str255 saved = restOfLine;
    restOfLine = text;
    pc::Str255 value = ReadStringTerm();
    restOfLine = saved;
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
      // The sign of the comparison stands in for the two texts: "b" against "A" becomes "B"
      // against "A", gives a positive order, and so Greater holds against 0.
      int order = Normalised(firstString).view().compare(Normalised(secondString).view());
      holds = Holds(op.comparison, order, 0);
    }
  } else {
    double secondNumber = readNumber(secondText);
    holds = Holds(op.comparison, firstNumber, secondNumber);
  }

  UpCaseInPlace(rest);
  std::string_view selected = rest.view();
  std::size_t elsePos = selected.find("ELSE");
  if (elsePos != std::string_view::npos) {
    // With "SEND A ELSE STOP", ELSE is at 7: a true condition keeps "SEND A ", a false one keeps "
    // STOP" from position 11.
    selected = holds ? selected.substr(0, elsePos) : selected.substr(elsePos + 4);
  } else if (!holds) {
    selected = {};
  }
  restOfLine = operatorFound ? pc::Str255(selected) : pc::Str255();
}

}  // namespace velmora
