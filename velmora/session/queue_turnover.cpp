/*
 * Moves a used send queue one generation back by a delete and two renames, then writes a fresh
 * one. The oldest file is dealt with first, so that each rename finds its target name free; the
 * first step that returns false ends the chain. A missing file counts as a step done, so the first
 * turn-over works without older generations.
 */
#include "velmora/session/queue_turnover.h"

#include <string>

#include "platform/dos/file_ops.h"
#include "platform/dos/text_file.h"
#include "velmora/session/name_files.h"

namespace velmora {

namespace {

constexpr std::string_view kKept = "; Sendedatei bleibt erhalten";

// The host's rename replaces an existing target silently, so every step makes sure of its
// precondition and its result through the directory, whatever the file operation answered.
bool Delete(const std::string& name, pc::Str255& failure) {
  if (!FileExists(name)) return true;
  pc::DeleteFile(name);
  if (!FileExists(name)) return true;
  failure = "Kann " + name + " nicht loeschen" + std::string(kKept);
  return false;
}

bool Move(const std::string& from, const std::string& to, pc::Str255& failure) {
  if (!FileExists(from)) return true;
  if (!FileExists(to)) {
    pc::RenameFile(from, to);
    // Both names are looked at: the old one must be gone and the new one there.
    if (!FileExists(from) && FileExists(to)) return true;
  }
  failure = "Kann " + from + " nicht in " + to + " umbenennen" + std::string(kKept);
  return false;
}

bool CreateFreshQueue(const std::string& name, const std::string& movedTo, pc::Str255& failure) {
  pc::TextFile file;
  if (file.Create(name)) {
    file.WriteLine("@@@");
    file.Close();
    return true;
  }
  // By now the lines are in the .ALT file, so the message names it instead of ending in kKept.
  failure = "Kann " + name + " nicht anlegen; die Sendedatei ist jetzt " + movedTo;
  return false;
}

}  // namespace

bool TurnQueueOver(std::string_view baseName, pc::Str255& failure) {
  const std::string base(baseName);
  const std::string queue = base + ".SND", previous = base + ".ALT", older = base + ".AL2";
  return Delete(older, failure) && Move(previous, older, failure) &&
         Move(queue, previous, failure) && CreateFreshQueue(queue, previous, failure);
}

}  // namespace velmora
