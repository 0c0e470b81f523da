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
  scriptName = name;
  restOfLine.Clear();
  currentAddress.Clear();
  stopRequested = false;

  std::string fileName = std::string(scriptName.view()) + ".VLM";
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

  for (;;) {
    if (stopRequested) break;
    TrimBlanks(restOfLine);
    if (restOfLine.empty() && scriptFile.Eof()) break;
    if (gate != nullptr && !gate->Admit()) break;
    if (machine.keyboard.KeyPressed()) {
      machine.keyboard.DiscardAll();
      ReportError("");
    }
    if (!restOfLine.empty()) {
      currentLine = restOfLine;
    } else {
      ReadStatementLine();
    }
    SplitStatement();
    if (commandWord.empty() || commandWord[0] == ':' || commandWord[0] == ';') {
      restOfLine.Clear();
      continue;
    }
    RunCommand();
  }

  scriptFile.Close();
  if (state.sessionLogOpen) {
    state.sessionLog.Close();
    state.sessionLogOpen = false;
  }
}

void ScriptRunner::SplitStatement() {
  std::string_view line = currentLine.view();
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) {
    commandWord = line;
    restOfLine.Clear();
  } else {
    commandWord = line.substr(0, blank);
    restOfLine = line.substr(blank + 1);
  }
  UpCaseInPlace(commandWord);
}

void ScriptRunner::ReadNonEmptyLine() { ReadNonEmptyLineChecked(); }

bool ScriptRunner::ReadNonEmptyLineChecked() {
  bool read = true;
  do {
    if (scriptFile.Eof()) {
      ReportError("Unerwartetes Ende des Programms");
      read = false;
    } else {
      currentLine = scriptFile.ReadLine();
    }
    ++state.lineNumber;
  } while (read && currentLine.empty() && !scriptFile.Eof());
  if (state.trace) {
    machine.console.SetTextColor(kColorTrace);
    NewLineIfNeeded(machine);
    machine.console.WriteLine(currentLine);
  }
  return read;
}

// After a failed read at the end of the script the statement is empty: the text of a comment
// block must never run as a command, and a block that cannot end must not be re-read forever.
void ScriptRunner::ReadStatementLine() {
  if (!ReadNonEmptyLineChecked()) {
    currentLine.Clear();
    return;
  }
  while (!currentLine.empty() && currentLine[0] == '{') {
    while (currentLine.view().find('}') == std::string_view::npos && !scriptFile.Eof())
      ReadNonEmptyLine();
    if (currentLine.view().find('}') == std::string_view::npos) {
      ReportError("{ ohne } im Script!");
      currentLine.Clear();
      return;
    }
    if (!ReadNonEmptyLineChecked()) {
      currentLine.Clear();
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
