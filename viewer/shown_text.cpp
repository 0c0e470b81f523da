#include "viewer/shown_text.h"

#include <algorithm>

#include "viewer/display/status_line.h"
#include "viewer/file_text.h"
#include "viewer/text_source.h"

namespace sivo {

bool ShowFromFile(Viewer& v, const std::string& path) {
  auto source = std::make_unique<FileSource>();
  if (!source->Open(path)) return false;
  FileText::Settings settings;
  settings.mode = v.options.readMode;
  settings.tabStop = v.tabStop;
  settings.memoryBudget = v.memoryAvailable ? v.memoryAvailable() : ~std::uint64_t{0};
  settings.holdIndexer = v.holdIndexer;
  v.store.loadedMode = settings.mode;
  v.store.file.reset(new FileText(std::move(source), settings));
  RefreshShownText(v);
  return true;
}

bool RefreshShownText(Viewer& v) {
  if (!v.store.file) return false;
  bool changed = RefreshText(v.store);
  FileText& text = *v.store.file;
  // The last lines shown under estimated numbers have their own now: the view stays on them.
  if (std::int64_t moved = text.TakeRenumbering()) v.view.topLine = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v.view.topLine + moved, 0, std::max(v.store.lineCount - 1, 0)));
  v.file.size = text.size();
  v.file.realLineCount = static_cast<std::int32_t>(text.lines());
  if (text.cut() && v.file.cutNote.empty()) {
    v.file.cutNote = "nur " + std::to_string(text.indexedBytes()) + " von " + std::to_string(text.size()) +
                     " Bytes gelesen: Speicher voll";
    v.walkNotes.push_back(v.file.name + ": " + v.file.cutNote);
    changed = true;
  }
  if (text.shrunk() && v.file.changedNote.empty()) v.file.changedNote = std::string(kChangedNote);
  return changed;
}

void ShowEndOfText(Viewer& v) {
  if (!v.store.file || !v.store.file->indexing()) return;
  if (!v.store.file->ShowLastLines()) return WaitForWholeText(v);
  RefreshText(v.store);
}

void WaitForWholeText(Viewer& v) {
  if (!v.store.file || !v.store.file->indexing()) return;
  v.store.file->WaitIndexed();
  RefreshShownText(v);
  ShowStatusLine(v);
}

}  // namespace sivo
