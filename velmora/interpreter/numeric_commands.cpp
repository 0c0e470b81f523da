/*
 * Turns the text of script expressions into numbers and carries out LET, STRING and COPY with
 * them. EvalExpression expands and parses one word and keeps the expanded text in lastExpansion_,
 * which ReadIntArgument needs for a range message when ToScriptInt refuses the value. LET also has
 * a prepared form: CutLet analyses the statement once, and QuickLet then runs it without reading
 * the text again, handing back to CmdLet whatever it cannot settle.
 */
#include <cmath>
#include <string>

#include "platform/dos/dos_clock.h"
#include "platform/machine/machine.h"
#include "velmora/interpreter/expression.h"
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {
constexpr std::string_view kRangeMessage = "Zahlenbereich ueberschritten: ";
// Both limits are exact as doubles, so the comparisons against them have no rounding error.
constexpr double kLongMin = -2147483648.0, kLongMax = 2147483647.0;
}  // namespace

// xorshift32 from a fixed seed: a fresh value each use, the same sequence on every run.
double ScriptRunner::NextRandom() {
  // The state must never be 0, because shifts and exclusive-ors would keep it 0 for good.
  randomState_ ^= randomState_ << 13;
  randomState_ ^= randomState_ >> 17;
  randomState_ ^= randomState_ << 5;
  // Dropping 8 of the 32 bits leaves at most 16777215, so the result stays below 1.
  return static_cast<double>(randomState_ >> 8) / 16777216.0;
}

// Puts "_" where the parser stood: LN(0) with faultPos 5 is shown as LN(0)_. faultPos may equal
// the length of the text but not exceed it, or substr throws.
void ScriptRunner::ReportExpressionError(std::string_view expanded, std::size_t faultPos,
                                         std::string_view prefix) {
  std::string message(prefix);
  message.append(expanded.substr(0, faultPos));
  message.push_back('_');
  message.append(expanded.substr(faultPos));
  // The prefix and the marker can push a long expression past what a Str255 holds.
  ReportError(message.substr(0, pc::Str255::kMax));
}

double ScriptRunner::EvalExpression(std::string_view text, bool& ok) {
  std::string_view word = text.substr(0, text.find(' '));
  lastExpansion_ = ExpandExpression(word, state.intVars, [this] { return pc::GetDateTime(machine); });
  // Done after the expansion, since the parser expects capitals.
  UpCaseInPlace(lastExpansion_);
  ExpressionResult result = ParseExpression(lastExpansion_, [this] { return NextRandom(); });
  ok = result.fault == ExpressionFault::None;
  if (!ok) {
    // The message is built from a copy, so it does not depend on lastExpansion_ staying unchanged.
    pc::Str255 shown = lastExpansion_;
    ReportExpressionError(shown, result.faultPos,
                          result.fault == ExpressionFault::Range ? kRangeMessage : std::string_view());
  }
  return result.value;
}

std::int16_t ScriptRunner::ToScriptInt(double value, std::string_view text) {
  double whole = std::round(value);
  // Written as a negated test so that a NaN, for which every comparison is false, is refused too.
  if (!(whole >= kLongMin && whole <= kLongMax)) {
    ReportExpressionError(text, text.size(), kRangeMessage);
    return 0;
  }
  // Going through the unsigned type keeps the low 16 bits: 40000 is 0x9C40, which reads as -25536.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int64_t>(whole)));
}

std::int16_t ScriptRunner::ReadIntArgument() {
  pc::Str255 word = NextWord();
  bool ok = false;
  double value = EvalExpression(word, ok);
  if (!ok) return 0;
  pc::Str255 shown = lastExpansion_;
  return ToScriptInt(value, shown);
}

// LET $x = term, or LET x = expression. After "Fehlerhafte Variable" the right side is still read
// (its own faults are reported) but nothing is stored.
void ScriptRunner::CmdLet() {
  bool stringForm = !statement.restOfLine.empty() && statement.restOfLine[0] == '$';
  // With the "$" gone, the letter comes first in both forms.
  if (stringForm) statement.restOfLine.Erase(0, 1);
  int index = statement.restOfLine.empty() ? -1 : LetterIndex(statement.restOfLine[0]);
  if (index < 0) ReportError("Fehlerhafte Variable");
  std::size_t equals = statement.restOfLine.view().find('=');
  // Without "=" nothing is dropped, so in LET A 5 the A itself becomes the expression.
  if (equals != std::string_view::npos) statement.restOfLine.Erase(0, equals + 1);
  DropLeadingBlanks(statement.restOfLine);

  if (stringForm) {
    pc::Str255 value = ReadStringTerm();
    if (index >= 0) state.stringVars[static_cast<std::size_t>(index)] = value;
    return;
  }
  std::int16_t value = ReadIntArgument();
  if (index >= 0) state.intVars[static_cast<std::size_t>(index)] = value;
}

// LET of a number whose right side is a simple expression: the variable and the expression as
// CmdLet finds them, and what ReadIntArgument leaves of the line.
void ScriptRunner::CutLet(CutStatement& cut) {
  // Works on a copy of the arguments. Each early return leaves cut.quick untouched.
  pc::Str255 rest(std::string_view(cut.text).substr(cut.argStart));
  int index = rest.empty() || rest[0] == '$' ? -1 : LetterIndex(rest[0]);
  if (index < 0) return;
  std::size_t equals = rest.view().find('=');
  if (equals != std::string_view::npos) rest.Erase(0, equals + 1);
  DropLeadingBlanks(rest);
  pc::Str255 word = TakeWord(rest);
  cut.left = SimpleExpression::Of(word.view());
  if (!cut.left) return;
  cut.variable = static_cast<std::int8_t>(index);
  cut.rest = rest.view();
  cut.quick = &ScriptRunner::QuickLet;
}

// A value beyond the 32-bit range is reported by CmdLet, from the text.
bool ScriptRunner::QuickLet(const CutStatement& cut) {
  double value = cut.left->Evaluate(state.intVars);
  double whole = std::round(value);
  // Tested before anything is changed, so returning false leaves the variable and the line as they
  // were. It also means ToScriptInt cannot report here, which is why it gets no text.
  if (!(whole >= kLongMin && whole <= kLongMax)) return false;
  state.intVars[static_cast<std::size_t>(cut.variable)] = ToScriptInt(value, {});
  statement.restOfLine = cut.rest;
  return true;
}

void ScriptRunner::CmdString() {
  int index = ReadStringVarName();
  std::int16_t value = ReadIntArgument();
  state.stringVars[static_cast<std::size_t>(index)] = std::to_string(value);
}

void ScriptRunner::CmdCopy() {
  int index = ReadStringVarName();
  pc::Str255 text = ReadStringTerm();
  int start = ReadIntArgument();
  int count = ReadIntArgument();
  if (start < 1) start = 1;
  pc::Str255 part;
  // substr throws if it starts beyond the end, and a negative count would turn into a huge one. A
  // count that is too long is simply cut: start 5, count 10 of abcdef gives ef.
  if (static_cast<std::size_t>(start) <= text.size() && count > 0)
    part = text.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
  state.stringVars[static_cast<std::size_t>(index)] = part;
}

}  // namespace velmora
