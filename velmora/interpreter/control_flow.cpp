#include <string>

#include "platform/machine/machine.h"
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {

constexpr std::string_view kLabelNotFound = "GOTO Label nicht gefunden";
constexpr std::string_view kNoEndCase = "ENDCASE nicht gefunden CASE-Anweisung";

std::string_view FirstWord(std::string_view line) { return line.substr(0, line.find(' ')); }

// A CASE value text for a parameter that names no variable: it holds a blank, which no label
// word can, so only ELSE or ENDCASE can end the search.
constexpr std::string_view kNoValue = " ";

bool LabelMatches(std::string_view word, std::string_view value) {
  // The word is a comma list closed by ":". For "1,2,5:" and the value "2", the piece "1" is
  // dropped and "2" matches; the last piece is cut at the colon.
  std::string_view rest = word;
  for (std::size_t comma = rest.find(','); comma != std::string_view::npos; comma = rest.find(',')) {
    if (rest.substr(0, comma) == value) return true;
    rest.remove_prefix(comma + 1);
  }
  return rest.substr(0, rest.find(':')) == value;
}

}  // namespace

// Only label lines (":" first) can match: a jump to a word without ":" never finds a line.
void ScriptRunner::GotoLabel(std::string_view label) {
  pc::Str255 target = UpCaseCopy(label);
  std::uint16_t remembered = state.lineNumber;
  RestartScript();
  std::size_t read = scriptFile.ReadUpToLabel(target);
  state.lineNumber = static_cast<std::uint16_t>(read);
  bool matched = false;
  if (read > 0) {
    std::size_t last = scriptFile.LastIndex();
    matched = scriptFile.IsLabel(last) && scriptFile.UpperOf(last) == target.view();
    statement.currentLine = scriptFile.TextOf(last);
  }
  if (!matched) {
    state.lineNumber = remembered;
    ReportError(kLabelNotFound);
  }
}

void ScriptRunner::CmdGoto() { GotoLabel(NextWord()); }

// A GOTO whose label is there: the label line, found once, and what the GOTO leaves of the line.
// A missing label is reported by CmdGoto each time it runs.
void ScriptRunner::CutGoto(CutStatement& cut) {
  pc::Str255 rest(std::string_view(cut.text).substr(cut.argStart));
  const pc::Str255 target = UpCaseCopy(TakeWord(rest));
  cut.jumpTo = scriptFile.FindLabel(target.view());
  if (cut.jumpTo == std::string_view::npos) return;
  cut.rest = rest.view();
  cut.quick = &ScriptRunner::QuickGoto;
}

// GotoLabel's jump: the lines up to the label are read, the label line is the current one.
bool ScriptRunner::QuickGoto(const CutStatement& cut) {
  scriptFile.Seek(cut.jumpTo + 1);
  state.lineNumber = static_cast<std::uint16_t>(cut.jumpTo + 1);
  statement.currentLine = scriptFile.TextOf(cut.jumpTo);
  statement.restOfLine = cut.rest;
  return true;
}

// When the stack can take no more, the GOSUB is reported and does not jump.
void ScriptRunner::CmdGosub() {
  if (!state.gosubStack->Push(state.lineNumber)) {
    NextWord();
    ReportError("Kein Speicher fuer GOSUB");
    return;
  }
  GotoLabel(NextWord());
}

void ScriptRunner::CmdReturn() {
  std::uint16_t returnLine = state.gosubStack->Pop();
  RestartScript();
  while (!scriptFile.Eof() && state.lineNumber < returnLine) {
    statement.currentLine = scriptFile.ReadLine();
    ++state.lineNumber;
  }
}

void ScriptRunner::CmdIfParam() {
  UpCaseInPlace(statement.restOfLine);
  pc::Str255 sought = ReadStringTerm();
  for (int i = 1; i <= machine.args.Count(); ++i)
    if (UpCaseCopy(machine.args.Param(i)) == sought) return;
  statement.restOfLine.Clear();
}

void ScriptRunner::CmdCase() {
  pc::Str255 word = NextWord();
  int index = word.empty() ? -1 : LetterIndex(word[0]);
  if (index < 0) ReportError("CASE-Anweisung ohne korrekten Parameter");
  std::string value =
      index < 0 ? std::string(kNoValue) : std::to_string(state.intVars[static_cast<std::size_t>(index)]);

  std::uint16_t remembered = state.lineNumber;
  int depth = 0;
  bool found = false;
  bool skipping = false;
  while (!found && !scriptFile.Eof()) {
    statement.currentLine = scriptFile.ReadLine();
    ++state.lineNumber;
    std::string_view first = FirstWord(scriptFile.UpperOf(scriptFile.LastIndex()));
    if (first == "CASE") {
      ++depth;
    } else if (first == "ENDCASE") {
      if (depth > 0) --depth; else found = true;
    } else if (depth > 0) {
      // inside an inner block
    } else if (skipping) {
      skipping = first != "END";
    } else if (first.find(':') != std::string_view::npos) {
      found = LabelMatches(first, value);
      skipping = true;
    } else {
      found = first == "ELSE";
    }
  }
  if (!found) {
    state.lineNumber = remembered;
    ReportError(kNoEndCase);
  }
}

void ScriptRunner::CmdEnd() {
  std::uint16_t remembered = state.lineNumber;
  int count = 1;
  while (count != 0 && !scriptFile.Eof()) {
    statement.currentLine = scriptFile.ReadLine();
    ++state.lineNumber;
    std::string_view first = FirstWord(scriptFile.UpperOf(scriptFile.LastIndex()));
    if (first == "ENDCASE") --count;
    else if (first == "CASE") ++count;
  }
  if (count != 0) {
    state.lineNumber = remembered;
    ReportError(kNoEndCase);
  }
}

void ScriptRunner::CmdEndCase() {}

}  // namespace velmora
