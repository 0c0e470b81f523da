// The script commands that drive the line: SETUP, WRITE, WAITFOR, WRITEWAIT, RECEIVE, SEARCH.
#include <array>
#include <string>

#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/interpreter/port_guard.h"

namespace velmora {

namespace {

struct WordValue {
  std::string_view word;
  std::uint8_t value;
};

// SETUP's words and the line parameter bits they give; the last entry of each table is the value
// of any other word.
constexpr std::array<WordValue, 3> kBaudWords = {{{"9600", 0xE0}, {"1200", 0x80}, {"", 0xA0}}};
constexpr std::array<WordValue, 2> kDataBitWords = {{{"7", 0x02}, {"", 0x03}}};
constexpr std::array<WordValue, 3> kParityWords = {{{"E", 0x18}, {"O", 0x08}, {"", 0x00}}};
constexpr std::array<WordValue, 2> kStopBitWords = {{{"2", 0x04}, {"", 0x00}}};

// The loop leaves out the last entry, whose value is the fallback, so a table needs at least one
// entry and its last word is never compared.
template <std::size_t N>
std::uint8_t ValueOf(const std::array<WordValue, N>& table, std::string_view word) {
  for (std::size_t i = 0; i + 1 < N; ++i)
    if (table[i].word == word) return table[i].value;
  return table[N - 1].value;
}

constexpr int kMaxAwaitedTexts = 19;
constexpr std::size_t kMaxAwaitedLength = 30;

// The multi-line form of WRITE: the text after the opening quote, then each following statement
// line, up to the part before the closing quote, each sent as it stands (caret pairs expanded by
// SendString). What follows the closing quote runs as the next statement.
void WriteLines(ScriptRunner& r) {
  std::string_view rest = r.statement.restOfLine.view();
  // Must come before the Clear below, because rest is a view into restOfLine.
  r.state.SendString(rest.substr(rest.find('"') + 1));
  r.statement.restOfLine.Clear();
  for (;;) {
    // Asked before reading: once the last line has been read the file is at its end, yet that line
    // still has to be sent.
    bool atEnd = r.scriptFile.Eof();
    r.ReadStatementLine();  // at the end: "Unerwartetes Ende des Programms"
    if (atEnd) return;
    std::string_view line = r.statement.currentLine.view();
    std::size_t close = line.find('"');
    if (close == std::string_view::npos) {
      r.state.SendString(line);
      continue;
    }
    r.state.SendString(line.substr(0, close));
    r.statement.restOfLine = line.substr(close + 1);
    return;
  }
}

// Carries out RECEIVE and SEARCH, which differ only in the flag passed to WaitForAny and in the
// echo to the name log. The line holds a variable, the awaited texts and a final message; the
// variable receives the result, and 0 makes the message an error.
void ReceiveOrSearch(ScriptRunner& r, bool receive) {
  ScriptState& s = r.state;
  pc::Str255 word = r.NextWord();
  int var = LetterIndex(word.empty() ? ' ' : word[0]);
  // If the run goes on after this report, the command still waits, but set then stores nothing.
  if (var < 0) r.ReportError("Fehlerhafte Variable");
  auto set = [&](std::uint8_t value) {
    if (var >= 0) s.intVars[static_cast<std::size_t>(var)] = value;
  };
  std::size_t quotes = 0;
  for (char c : r.statement.restOfLine.view()) quotes += c == '"';
  if (quotes == 0) {
    set(0);
    return;
  }
  // Each text takes two quotes, and the last pair belongs to the message: six quotes make two
  // awaited texts, two quotes make none.
  int n = static_cast<int>(quotes / 2) - 1;
  if (quotes == 1 || n > kMaxAwaitedTexts) {
    set(0);
    r.statement.restOfLine.Clear();
    r.ReportError(quotes == 1 ? r.statement.commandWord.str() + ": schliessendes \" fehlt"
                              : r.statement.commandWord.str() + ": mehr als 19 Texte");
    return;
  }
  // From here on an unready port leaves the variable unchanged, unlike the exits above, which set
  // it to 0.
  if (!PortReady(r)) return;
  std::array<pc::Str255, kMaxAwaitedTexts> texts;
  // n is at most 19 at this point, so the array cannot overflow. Longer texts are matched by their
  // first 30 characters only.
  for (int k = 0; k < n; ++k) texts[k] = r.ReadStringTerm().view().substr(0, kMaxAwaitedLength);
  pc::TextFile* echoFile = (receive && s.nameLog.IsOpen()) ? &s.nameLog : nullptr;
  std::uint8_t result = s.WaitForAny(echoFile, texts.data(), n, receive);
  set(result);
  // Read even after a success, so that the message is not left on the line as the next statement.
  pc::Str255 message = r.ReadStringTerm();
  if (result == 0 && !message.empty()) r.ReportError(message);
}

}  // namespace

void ScriptRunner::CmdSetup() {
  // The words are compared with capitals, so this must happen before the first NextWord. The words
  // have a fixed order: port, baud rate, data bits, parity, stop bits, time-out, buffering.
  UpCaseInPlace(statement.restOfLine);
  state.portIndex = NextWord() == "COM2" ? 1 : 0;
  std::uint8_t params = ValueOf(kBaudWords, NextWord());
  // The tables use separate bits, so adding combines them: 9600 7 E 2 gives 0xE0 + 0x02 + 0x18 +
  // 0x04 = 0xFE.
  params = static_cast<std::uint8_t>(params + ValueOf(kDataBitWords, NextWord()));
  params = static_cast<std::uint8_t>(params + ValueOf(kParityWords, NextWord()));
  params = static_cast<std::uint8_t>(params + ValueOf(kStopBitWords, NextWord()));
  // Only the low 8 bits count, so 257 acts as 1.
  auto timeoutCount = static_cast<std::uint8_t>(ReadIntArgument() & 0xFF);
  bool buffered = NextWord() == "BUFFER";
  state.SetUp(state.portIndex, params, timeoutCount, buffered);
}

// The form is chosen from the whole rest of the line: two quotes or a "$" mean a string term, a
// single quote opens the multi-line form, and anything else is taken as the letter of an integer
// variable.
void ScriptRunner::CmdWrite() {
  if (!PortReady(*this)) return;
  std::string_view rest = statement.restOfLine.view();
  std::size_t quote = rest.find('"');
  bool twoQuotes = quote != std::string_view::npos && rest.find('"', quote + 1) != std::string_view::npos;
  bool dollar = rest.find('$') != std::string_view::npos;
  if (twoQuotes || dollar) {
    state.SendString(ReadStringTerm());
    return;
  }
  if (quote != std::string_view::npos) {
    WriteLines(*this);
    return;
  }
  TrimBlanks(statement.restOfLine);
  int var = LetterIndex(statement.restOfLine.empty() ? ' ' : statement.restOfLine[0]);
  statement.restOfLine.Erase(0, 1);
  if (var < 0) {
    ReportError("Fehlerhafte Variable");
    return;
  }
  // The number goes out as decimal digits, with nothing added after it.
  state.SendString(std::to_string(state.intVars[static_cast<std::size_t>(var)]));
}

void ScriptRunner::CmdWaitFor() {
  if (!PortReady(*this)) return;
  pc::Str255 text = ReadStringTerm();
  bool received = state.WaitFor(text);
  // Read before the result is looked at, so that the target is used up after a success as well.
  pc::Str255 target = ReadStringTerm();
  if (received) return;
  // A leading ":" makes the target a label to jump to on a time-out; any other text is reported as
  // the error message.
  if (!target.empty() && target[0] == ':') {
    GotoLabel(target);
  } else {
    ReportError(target);
  }
}

void ScriptRunner::CmdWriteWait() {
  if (!PortReady(*this)) return;
  // CmdWrite takes only its own term off the line, and CmdWaitFor goes on with what is left.
  CmdWrite();
  CmdWaitFor();
}

void ScriptRunner::CmdReceive() { ReceiveOrSearch(*this, true); }
void ScriptRunner::CmdSearch() { ReceiveOrSearch(*this, false); }

}  // namespace velmora
