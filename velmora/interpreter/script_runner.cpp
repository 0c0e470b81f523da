#include "velmora/interpreter/script_runner.h"

#include <algorithm>
#include <string>

#include "platform/dos/dir_search.h"
#include "platform/machine/machine.h"
#include "platform/types/ascii_case.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/session/text_helpers.h"
#include "velmora/session/mini_terminal.h"

namespace velmora {

namespace {
constexpr std::size_t kMaxScriptBuffer = 65535;
constexpr int kColorRed = 4;
constexpr int kColorTrace = 13;
}  // namespace

ScriptRunner::ScriptRunner(pc::Machine& m, ScriptState& s) : machine(m), state(s) {}

// The state may already be gone (the exit handler destroys it while the run unwinds), so the
// runner never touches it here.
ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::Run(std::string_view name) {
  // The name as tab completion gives it (DEMO.VLM, demo.vlm) is the script DEMO, not DEMO.VLM.VLM.
  constexpr std::string_view kSuffix = ".VLM";
  if (name.size() > kSuffix.size() && pc::EqualIgnoringCase(name.substr(name.size() - kSuffix.size()), kSuffix))
    name.remove_suffix(kSuffix.size());
  scriptName_ = name;
  statement.restOfLine.Clear();
  currentAddress.Clear();
  stopRequested_ = false;

  std::string fileName = std::string(scriptName_.view()) + ".VLM";
  pc::DirSearch search;
  pc::DirEntry entry;
  if (!search.FindFirst(fileName, pc::attr::kAnyFile, entry)) {
    ReportError(fileName + " nicht gefunden!");
  } else {
    std::size_t buffer = std::clamp<std::size_t>(entry.size, 1, kMaxScriptBuffer);
    // A script that is there but cannot be read (no permission, a directory) must not run as an
    // empty one.
    if (!scriptFile.Load(fileName, buffer)) ReportError(fileName + " nicht lesbar!");
  }
  state.lineNumber = 0;
  lineCuts_.clear();
  lineCuts_.resize(scriptFile.LineCount());
  looseCut_.reset();
  sinceLook_ = 0;
  pollsSeen_ = ~std::uint64_t{0};

  CutStatement* last = nullptr;
  for (;;) {
    if (stopRequested_) break;
    TrimBlanks(statement.restOfLine);
    if (statement.restOfLine.empty() && scriptFile.Eof()) break;
    if (gate != nullptr && !gate->Admit()) break;
    LookForKeys();
    last = statement.restOfLine.empty() ? NextLineCut() : FollowingCut(last);
    if (last == nullptr) {
      // The reader found no statement (the end of the script after a report): nothing runs.
      statement.currentLine.Clear();
      statement.commandWord.Clear();
      statement.restOfLine.Clear();
      continue;
    }
    RunCut(*last);
  }

  scriptFile.Close();
  lineCuts_.clear();
  state.sessionLog.Close();
}

void ScriptRunner::LookForKeys() {
  if (machine.polls() == pollsSeen_ && ++sinceLook_ < kStatementsPerLook) return;
  sinceLook_ = 0;
  if (machine.keyboard.KeyPressed()) {
    machine.keyboard.DiscardAll();
    ReportError("");
  }
  pollsSeen_ = machine.polls();
}

CutStatement* ScriptRunner::NextLineCut() {
  // A plain statement line (the usual case) is taken as it stands; anything else goes through the
  // reader with its empty lines, comment blocks, reports and trace.
  if (!state.trace && !scriptFile.Eof() && !scriptFile.PeekLine().empty() &&
      scriptFile.PeekLine().front() != '{') {
    scriptFile.ReadLine();
    ++state.lineNumber;
  } else {
    ReadStatementLine();
    if (statement.currentLine.empty()) return nullptr;
    // The reader leaves the text of the line it read last; anything else is cut on its own.
    if (scriptFile.TextOf(scriptFile.LastIndex()) != statement.currentLine.view()) {
      looseCut_ = CutOf(statement.currentLine.view());
      return looseCut_.get();
    }
  }
  std::unique_ptr<CutStatement>& cut = lineCuts_[scriptFile.LastIndex()];
  if (cut == nullptr) cut = CutOf(scriptFile.TextOf(scriptFile.LastIndex()));
  return cut.get();
}

CutStatement* ScriptRunner::FollowingCut(CutStatement* before) {
  std::string_view text = statement.restOfLine.view();
  if (before == nullptr) {
    looseCut_ = CutOf(text);
    return looseCut_.get();
  }
  // A rest is shorter than its statement, so no cut is among those that follow it.
  auto& following = before->next;
  for (const std::unique_ptr<CutStatement>& cut : following)
    if (cut->text == text) return cut.get();
  constexpr std::size_t kKept = 4;  // an IF's two branches and then some
  if (following.size() == kKept) following.erase(following.begin());
  following.push_back(CutOf(text));
  return following.back().get();
}

void ScriptRunner::RunCut(const CutStatement& cut) {
  statement.currentLine = cut.text;
  statement.commandWord = cut.word;
  if (cut.kind == CutStatement::Kind::Skip) {
    statement.restOfLine.Clear();
    return;
  }
  if (cut.quick != nullptr && (this->*cut.quick)(cut)) return;
  statement.restOfLine = std::string_view(cut.text).substr(cut.argStart);
  if (cut.kind == CutStatement::Kind::Unknown) {
    ReportError("Unbekannter Befehl: " + statement.currentLine.str());
  } else {
    (this->*cut.handler)();
  }
}

void ScriptRunner::ReadNonEmptyLine() { ReadNonEmptyLineChecked(); }

bool ScriptRunner::ReadNonEmptyLineChecked() {
  bool read = true;
  do {
    if (scriptFile.Eof()) {
      ReportError("Unerwartetes Ende des Programms");
      read = false;
    } else {
      statement.currentLine = scriptFile.ReadLine();
    }
    ++state.lineNumber;
  } while (read && statement.currentLine.empty() && !scriptFile.Eof());
  if (state.trace) {
    machine.console.SetTextColor(kColorTrace);
    NewLineIfNeeded(machine);
    machine.console.WriteLine(statement.currentLine);
  }
  return read;
}

// After a failed read at the end of the script the statement is empty: the text of a comment
// block must never run as a command, and a block that cannot end must not be re-read forever.
void ScriptRunner::ReadStatementLine() {
  if (!ReadNonEmptyLineChecked()) {
    statement.currentLine.Clear();
    return;
  }
  while (!statement.currentLine.empty() && statement.currentLine[0] == '{') {
    while (statement.currentLine.view().find('}') == std::string_view::npos && !scriptFile.Eof())
      ReadNonEmptyLine();
    if (statement.currentLine.view().find('}') == std::string_view::npos) {
      ReportError("{ ohne } im Script!");
      statement.currentLine.Clear();
      return;
    }
    if (!ReadNonEmptyLineChecked()) {
      statement.currentLine.Clear();
      return;
    }
  }
}

void ScriptRunner::RestartScript() {
  scriptFile.Rewind();
  state.lineNumber = 0;
}

void ScriptRunner::ReportError(std::string_view message) { velmora::ReportError(state, message); }

void ReportError(ScriptState& state, std::string_view message) {
  pc::Machine& machine = state.machine();
  NewLineIfNeeded(machine);
  machine.console.SetTextColor(kColorRed);
  if (!message.empty()) {
    machine.console.Write(message);
    machine.console.WriteChar('\a');
    machine.console.Write(" in Zeile ");
    machine.console.WriteLine(std::to_string(state.lineNumber));
  }
  if (!state.portSetUp) machine.Exit(1);
  if (!MiniTerminal(state)) machine.Exit(1);
}

}  // namespace velmora
