#include "viewer/sivo.h"

#include <utility>

#include "platform/machine/machine.h"
#include "viewer/control_loop.h"
#include "viewer/display/status_line.h"
#include "viewer/display/text_window.h"
#include "viewer/fatal_error.h"
#include "viewer/file_walk.h"
#include "viewer/input/steering.h"
#include "viewer/loaders.h"
#include "viewer/range.h"

namespace sivo {

namespace {

// What the walk met, once, at the end (on the way out of a signal or Alt-X too).
void ReportWalkNotes(Viewer& v) {
  if (v.reportAfterEnd)
    for (const std::string& line : v.walkNotes) v.reportAfterEnd(line);
  v.walkNotes.clear();
}

}  // namespace

void RunViewer(Viewer& v, const std::vector<std::string>& patterns) {
  pc::Machine& m = v.machine;
  OpenPrinter(v);
  v.appliedMenuColour = v.options.menuColour;
  v.appliedInfoColour = v.options.infoColour;
  DetectDevices(v);
  if (patterns.empty()) {
    for (std::string_view line : kUsage) m.standardOutput.WriteLine(line);
    m.Exit(1);
  }
  m.wheel.Want();
  v.view.charHeight = m.bda.Read16(pc::bda::kCharHeight);
  v.view.maxPan = 720;
  if (!InitVirtualScreen(m, v.vga, 160, 26, 160)) FatalError(m, kPanningFailed);
  // Every way out (Ctrl-C and the other termination signals too) leaves the screen in text mode;
  // a way out that set it already (with its message on the screen) is left as it is.
  pc::ExitHandler previous = m.exitChain.Install([&m, &v, &previous] {
    if (m.bda.Read16(pc::bda::kColumns) != pc::kScreenColumns) SetTextMode(m);
    ReportWalkNotes(v);
    m.exitChain.Install(previous);
  });
  SetLineCompare(m, kSplitScanLine);
  for (const std::string& pattern : patterns) {
    PatternWalk walk(pattern);
    while (LoadNextFile(v, walk)) {
      v.view.topLine = 0;
      v.view.fineOffset = 0;
      v.view.panOffset = 0;
      v.view.ringTop = 0;
      RenderLines(v, 0, kWindowRows - 1, true);
      ShowStatusLine(v);
      if (std::exchange(v.settingsInvalid, false)) ShowInvalidSettings(v);
      RunControlLoop(v);
    }
  }
  SetLineCompare(m, 0);
  SetTextMode(m);
  if (v.walkFailed) m.Exit(1);  // the exit handler reports why
  m.exitChain.Install(previous);
  ReportWalkNotes(v);
}

void RunSivo(pc::Machine& machine, const HostAccess& host) {
  std::vector<std::string> patterns;
  for (int i = 1; i <= machine.args.Count(); ++i) patterns.push_back(machine.args.Param(i));
  if (patterns.empty() && host.standardInputHoldsText) patterns.emplace_back(kStandardInputName);
  Viewer v(machine, viewerOptions);
  v.standardInput = host.standardInput;
  v.memoryAvailable = host.memoryAvailable;
  v.tabStop = host.tabStop;
  v.settings = host.settings;
  // The settings come from where the save key puts them: a viewer that keeps them in its own file
  // starts with what that file holds.
  if (SavesIntoUserFile(v.settings))
    v.settingsInvalid = LoadUserSettings(v.settings.userFile, v.options) == SettingsFound::Invalid;
  v.reportAfterEnd = host.reportAfterEnd;
  RunViewer(v, patterns);
}

std::size_t TabStopSetting(std::string_view value) {
  if (value.empty() || value.size() > 3) return 0;
  std::size_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n <= kMaxLineChars ? n : 0;
}

}  // namespace sivo
