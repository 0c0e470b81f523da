/*
 * Takes string terms, words and variable names off the front of statement.restOfLine, so each
 * reader leaves the line where the next one starts. A quoted literal is cut out of the line first,
 * then its variables are substituted, then its control escapes applied; a bare variable is
 * returned as stored. Faults go to ReportError, and when that returns the readers still give a
 * value the caller can go on with.
 */
#include <string>

#include "platform/machine/machine.h"
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {

constexpr int kColorPrompt = 4;
constexpr int kLastVariable = 25;  // Z, used after a malformed name

// Control escapes over the whole text: "^x" is x's code after upper-casing minus 64, "^^" is one
// "^", a "^" at the very end is dropped.
pc::Str255 ApplyControlEscapes(std::string_view text) {
  pc::Str255 out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '^') {
      out.Append(text[i]);
    } else if (i + 1 < text.size()) {
      // The character after the "^" is consumed here, so the second "^" of "^^X" starts no escape.
      // "^m" gives 77 - 64 = 13, and "^?" gives 63 - 64 = -1, the byte 255.
      char next = text[++i];
      out.Append(next == '^' ? '^' : static_cast<char>(static_cast<unsigned char>(pc::UpCaseAscii(next)) - 64));
    }
  }
  return out;
}

// Variable substitution in a literal. A "$" that names no variable is reported and kept as an
// ordinary character; what a variable brings in is not expanded again, so every text ends.
pc::Str255 SubstituteVariables(ScriptRunner& r, std::string_view literal) {
  pc::Str255 out;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    char c = literal[i];
    if (c != '$') {
      out.Append(c);
      continue;
    }
    if (i + 1 == literal.size()) {
      r.ReportError("Variablenname erwartet");
      out.Append('$');
    } else if (literal[i + 1] == '$') {
      out.Append('$');
      ++i;
    } else if (int index = LetterIndex(literal[i + 1]); index >= 0) {
      out.Append(r.state.stringVars[static_cast<std::size_t>(index)].view());
      ++i;
    } else {
      // Only the "$" is used up, so the character after it is looked at again in the next pass.
      r.ReportError("Fehlerhafte Variable");
      out.Append('$');
    }
  }
  return out;
}

}  // namespace

pc::Str255 ScriptRunner::NextWord() { return TakeWord(statement.restOfLine); }

pc::Str255 TakeWord(pc::Str255& restOfLine) {
  std::string_view rest = restOfLine.view();
  std::size_t start = rest.find_first_not_of(' ');
  pc::Str255 line(start == std::string_view::npos ? std::string_view() : rest.substr(start));
  // The added blank ends the last word like any other and stays in the remainder: "one  two" gives
  // "one" and leaves " two ". The search below finds no blank only if there was no room to add
  // one.
  line.Append(' ');
  std::string_view v = line.view();
  std::size_t blank = v.find(' ');
  pc::Str255 word;
  if (blank == std::string_view::npos) {
    word = v;
    restOfLine.Clear();
  } else {
    word = v.substr(0, blank);
    restOfLine = v.substr(blank + 1);
  }
  return word;
}

pc::Str255 ScriptRunner::ReadStringTerm() {
  TrimBlanks(statement.restOfLine);
  if (!statement.restOfLine.empty() && statement.restOfLine[0] == '$') {
    char letter = statement.restOfLine.size() > 1 ? statement.restOfLine[1] : ' ';
    bool named = statement.restOfLine.size() > 1 && pc::IsAsciiLetter(letter);
    // Both characters go even when the second is no letter, so "$1 x" leaves " x". One letter
    // makes the name: "$AB" reads A and leaves "B".
    statement.restOfLine.Erase(0, 2);
    if (!named) {
      ReportError("Fehlerhafte Variable");
      return {};
    }
    return state.stringVars[static_cast<std::size_t>(LetterIndex(letter))];
  }
  if (!statement.restOfLine.empty() && statement.restOfLine[0] == '"') {
    pc::Str255 afterQuote(statement.restOfLine.view().substr(1));
    std::size_t close = afterQuote.view().find('"');
    pc::Str255 literal;
    if (close == std::string_view::npos) {
      ReportError("Kein 2.\" in: " + statement.currentLine.str());
      literal = afterQuote;
      // Without a closing quote the text is the value and also stays on the line.
      statement.restOfLine = afterQuote;
    } else {
      literal = afterQuote.view().substr(0, close);
      statement.restOfLine = afterQuote.view().substr(close + 1);
    }
    return ApplyControlEscapes(SubstituteVariables(*this, literal));
  }
  pc::Str255 keyword = UpCaseCopy(NextWord());
  if (keyword == "READCON") {
    machine.console.SetTextColor(kColorPrompt);
    NewLineIfNeeded(machine);
    // The prompt is itself a string term, so a variable or another READCON can stand here.
    pc::Str255 prompt = ReadStringTerm();
    machine.console.Write(prompt);
    return machine.console.ReadLine();
  }
  if (keyword == "READCOM") return state.ReadLine();
  if (keyword == "READSND") return ReadSendLine();
  ReportError("Kein \" oder $ in: " + statement.currentLine.str());
  return {};
}

// Stricter than ReadStringTerm: the whole word must be the name, so "$AB" is refused.
int ScriptRunner::ReadStringVarName() {
  pc::Str255 word = NextWord();
  if (word.size() == 2 && word[0] == '$' && pc::IsAsciiLetter(word[1])) return LetterIndex(word[1]);
  ReportError("Keine StringVariable");
  return kLastVariable;
}

int ScriptRunner::ReadIntVarName() {
  pc::Str255 word = NextWord();
  if (word.size() == 1 && pc::IsAsciiLetter(word[0])) return LetterIndex(word[0]);
  ReportError("Keine IntegerVariable");
  return kLastVariable;
}

void ScriptRunner::CmdPos() {
  int variable = ReadIntVarName();
  pc::Str255 sought = ReadStringTerm();
  pc::Str255 searched = ReadStringTerm();
  // An empty text would be found at 0 and stored as position 1, so it is ruled out first.
  std::size_t at = sought.empty() ? std::string_view::npos : searched.view().find(sought.view());
  state.intVars[static_cast<std::size_t>(variable)] =
      at == std::string_view::npos ? std::int16_t{0} : static_cast<std::int16_t>(at + 1);
}

}  // namespace velmora
