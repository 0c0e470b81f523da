/*
 * Keeps the reported names in a set in the session state; failed writes reach the same report
 * through a callback.
 */
#include "velmora/session/file_trouble.h"

#include <string>

#include "platform/machine/machine.h"
#include "velmora/session/session_state.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {
constexpr int kColorRed = 4;
}  // namespace

void ReportFileTrouble(SessionState& state, std::string_view name, std::string_view what) {
  // The name alone decides: after one trouble, a different one with the same file stays silent.
  if (!state.troubledFiles.emplace(name).second) return;
  pc::Machine& machine = state.machine();
  NewLineIfNeeded(machine);
  machine.console.SetTextColor(kColorRed);
  machine.console.WriteLine(std::string(name) + std::string(what));
}

void WatchWrites(SessionState& state, pc::TextFile& file) {
  // The callback refers to state, which must outlive its use.
  file.SetWriteFailureNotice(
      [&state](std::string_view name) { ReportFileTrouble(state, name, kWriteFailed); });
}

}  // namespace velmora
