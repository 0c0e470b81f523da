/*
 * Works out the script's numeric expressions and carries out the commands that store numbers,
 * texts and parts of texts in its variables. ReadIntArgument takes the next word, EvalExpression
 * expands and parses it to a double, and ToScriptInt brings that down to 16 bits. A fault is
 * reported on the way and the argument then counts as 0, so the commands carry on. lastExpansion_
 * holds the latest expanded text for a later range message.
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
constexpr double kLongMin = -2147483648.0, kLongMax = 2147483647.0;
}  // namespace

// xorshift32 from a fixed seed: a fresh value each use, the same sequence on every run.
double ScriptRunner::NextRandom() {
  // A state of zero would map to itself for good, so the state must never become zero.
  randomState_ ^= randomState_ << 13;
  randomState_ ^= randomState_ >> 17;
  randomState_ ^= randomState_ << 5;
  // The upper 24 bits over 2^24 give a value from 0 up to but not including 1.
  return static_cast<double>(randomState_ >> 8) / 16777216.0;
}

void ScriptRunner::ReportExpressionError(std::string_view expanded, std::size_t faultPos,
                                         std::string_view prefix) {
  // An underscore marks the fault: "1+*2" with faultPos 2 is shown as "1+_*2". The result is cut
  // to what a Str255 holds.
  std::string message(prefix);
  message.append(expanded.substr(0, faultPos));
  message.push_back('_');
  message.append(expanded.substr(faultPos));
  ReportError(message.substr(0, pc::Str255::kMax));
}

double ScriptRunner::EvalExpression(std::string_view text, bool& ok) {
  std::string_view word = text.substr(0, text.find(' '));
  lastExpansion_ = ExpandExpression(word, state.intVars, [this] { return pc::GetDateTime(machine); });
  UpCaseInPlace(lastExpansion_);
  ExpressionResult result = ParseExpression(lastExpansion_, [this] { return NextRandom(); });
  ok = result.fault == ExpressionFault::None;
  if (!ok) {
    pc::Str255 shown = lastExpansion_;
    ReportExpressionError(shown, result.faultPos,
                          result.fault == ExpressionFault::Range ? kRangeMessage : std::string_view());
  }
  return result.value;
}

std::int16_t ScriptRunner::ToScriptInt(double value, std::string_view text) {
  double whole = std::round(value);
  // Written as a negated range test so that NaN, which fails both comparisons, is refused as well.
  if (!(whole >= kLongMin && whole <= kLongMax)) {
    ReportExpressionError(text, text.size(), kRangeMessage);
    return 0;
  }
  // Values beyond 16 bits wrap instead of failing: 40000 becomes -25536.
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
  bool stringForm = !restOfLine.empty() && restOfLine[0] == '$';
  if (stringForm) restOfLine.Erase(0, 1);
  int index = restOfLine.empty() ? -1 : LetterIndex(restOfLine[0]);
  if (index < 0) ReportError("Fehlerhafte Variable");
  std::size_t equals = restOfLine.view().find('=');
  if (equals != std::string_view::npos) restOfLine.Erase(0, equals + 1);
  DropLeadingBlanks(restOfLine);

  if (stringForm) {
    pc::Str255 value = ReadStringTerm();
    if (index >= 0) state.stringVars[static_cast<std::size_t>(index)] = value;
    return;
  }
  std::int16_t value = ReadIntArgument();
  if (index >= 0) state.intVars[static_cast<std::size_t>(index)] = value;
}

void ScriptRunner::CmdString() {
  int index = ReadStringVarName();
  // Read after the variable name, because each read consumes its part of restOfLine.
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
  // Positions count from 1: "ABCDEF" with start 3 and count 2 gives "CD". A start past the end or
  // a count below 1 stores an empty text, and a count that is too long stops at the end.
  if (static_cast<std::size_t>(start) <= text.size() && count > 0)
    part = text.view().substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
  state.stringVars[static_cast<std::size_t>(index)] = part;
}

}  // namespace velmora
