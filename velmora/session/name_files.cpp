#include "velmora/session/name_files.h"

#include <string>

#include "platform/dos/dir_search.h"
#include "platform/machine/machine.h"
#include "velmora/session/file_trouble.h"
#include "velmora/session/queue_turnover.h"
#include "velmora/session/session_state.h"
#include "velmora/session/text_helpers.h"

namespace velmora {

namespace {

constexpr std::size_t kBuffer = SessionState::kNameFileBuffer;

std::string WithExtension(std::string_view base, std::string_view ext) {
  std::string name(base);
  name += ext;
  return name;
}

// Keeps the first trouble met; later ones are usually its consequences.
void NoteFailure(pc::Str255& failure, std::string_view text) {
  if (failure.empty()) failure = text;
}

void NoteNotOpened(pc::Str255& failure, std::string_view name) {
  NoteFailure(failure, "Kann " + std::string(name) + " nicht oeffnen");
}

// Creates a file holding the one given line (the fresh .NAM and .SND); false, and reported, when
// it cannot be made.
bool CreateWithLine(SessionState& state, const std::string& name, std::string_view line) {
  pc::TextFile file;
  WatchWrites(state, file);
  if (!file.Create(name)) {
    ReportFileTrouble(state, name, kCannotCreate);
    return false;
  }
  file.WriteLine(line);
  file.Close();
  return !file.WriteFailed();
}

// A directory of a name file's name counts as existing but is never opened: reading it as the
// queue would take nothing, and turning it over would move it.
bool IsDirectory(const std::string& name) {
  pc::DirSearch search;
  pc::DirEntry entry;
  return search.FindFirst(name, pc::attr::kAnyFile, entry) &&
         (entry.attributes & pc::attr::kDirectory) != 0;
}

// Opening for appending creates a missing file, so one call serves both cases of the set-up.
void OpenAppending(SessionState& state, pc::TextFile& file, const std::string& name) {
  if (!IsDirectory(name) && file.Append(name, kBuffer)) return;
  ReportFileTrouble(state, name, kCannotCreate);
}

void OpenReading(pc::TextFile& file, const std::string& name, pc::Str255& failure) {
  if (!IsDirectory(name) && file.OpenRead(name, kBuffer, pc::TextEncoding::UserText)) return;
  NoteNotOpened(failure, name);
}

// Where no caller takes the failure, the user still sees it, in the colour of errors.
void Deliver(SessionState& state, const pc::Str255& text, pc::Str255* failure) {
  if (text.empty()) return;
  if (failure != nullptr) {
    *failure = text;
    return;
  }
  pc::Machine& machine = state.machine();
  NewLineIfNeeded(machine);
  machine.console.SetTextColor(4);
  machine.console.Write(text.view());
  machine.console.WriteLine("\a");
}

// The queue is turned over only when it is a file that was used (not the fresh five bytes).
bool QueueWasUsed(const std::string& queueName) {
  pc::DirSearch search;
  pc::DirEntry entry;
  if (!search.FindFirst(queueName, pc::attr::kAnyFile, entry)) return false;
  if ((entry.attributes & pc::attr::kDirectory) != 0) return false;
  return entry.size != kFreshQueueSize;
}

}  // namespace

bool FileExists(std::string_view name) { return pc::EntryExists(name); }

void CloseNameFiles(SessionState& state, pc::Str255* failure) {
  pc::Str255 trouble;
  state.nameLog.Close();
  state.namesFile.Close();
  state.sentArchive.Close();
  if (state.sendQueue.IsOpen()) {
    state.sendQueue.Close();
    // A queue that nothing took lines from in this run (the session failed before it got there)
    // keeps its unsent lines for the next run.
    if (state.sendLinesRead > 0 && QueueWasUsed(WithExtension(state.baseName, ".SND")))
      TurnQueueOver(state.baseName, trouble);
  }
  Deliver(state, trouble, failure);
}

void OpenNameFiles(SessionState& state, std::string_view name, pc::Str255* failure) {
  pc::Str255 trouble;
  CloseNameFiles(state, &trouble);
  state.baseName = name;

  OpenAppending(state, state.nameLog, WithExtension(name, ".LOG"));

  // A fresh file that could not be made has been reported; it is not looked for again.
  const std::string names = WithExtension(name, ".NAM");
  const bool namesThere = FileExists(names) || CreateWithLine(state, names, "");
  if (namesThere) OpenReading(state.namesFile, names, trouble);

  OpenAppending(state, state.sentArchive, WithExtension(name, ".OLD"));

  const std::string queue = WithExtension(name, ".SND");
  state.sendLinesRead = 0;
  const bool queueThere = FileExists(queue) || CreateWithLine(state, queue, "@@@");
  if (queueThere) OpenReading(state.sendQueue, queue, trouble);

  Deliver(state, trouble, failure);
}

}  // namespace velmora
