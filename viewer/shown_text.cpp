#include "viewer/shown_text.h"

#include <algorithm>

#include "platform/dos/host_processors.h"
#include "platform/machine/machine.h"
#include "viewer/display/status_line.h"
#include "viewer/file_text.h"
#include "viewer/indexer.h"
#include "viewer/text_source.h"

namespace sivo {

namespace {

constexpr pc::Ms kFirstScreenWait = 1000, kFirstScreenLook = 5;

std::uint64_t Budget(const Viewer& v) { return v.memoryAvailable ? v.memoryAvailable() : ~std::uint64_t{0}; }

// What each indexing thread may take of the address space: its stack, its window of the text and
// the heap the C library keeps for each thread that allocates.
constexpr std::uint64_t kThreadMemory = std::uint64_t{80} << 20;
constexpr std::uint64_t kViewMemory = std::uint64_t{64} << 20;  // the blocks made for the screen

// The spare processors, as many as a quarter of the memory leaves room for.
unsigned IndexThreads(std::uint64_t budget) {
  const unsigned usable = pc::UsableProcessors();
  const std::uint64_t spare = usable > 1 ? usable - 1 : 1;
  return static_cast<unsigned>(std::clamp<std::uint64_t>(budget / 4 / kThreadMemory, 1, spare));
}

// What a text that comes in may keep: the memory less what its indexing and showing take.
std::uint64_t StreamBudget(std::uint64_t budget) {
  const std::uint64_t reserve = kViewMemory + IndexThreads(budget) * kThreadMemory;
  return budget > reserve ? budget - reserve : 0;
}

void Show(Viewer& v, std::unique_ptr<TextSource> source) {
  FileText::Settings settings;
  settings.mode = v.options.readMode;
  settings.tabStop = v.tabStop;
  // A short file is indexed at once, into an index of a few entries: asking the system what memory
  // is left would cost more than the whole text. (A file that grows later is indexed on without
  // that limit; its index takes a few bytes for each 256 lines.)
  const bool shortFile = !source->ComesIn() && source->Size() <= Indexer::kAtOnceBytes;
  settings.memoryBudget = shortFile ? ~std::uint64_t{0} : Budget(v);
  settings.threads = IndexThreads(settings.memoryBudget);
  settings.holdIndexer = v.holdIndexer;
  v.store.loadedMode = settings.mode;
  v.store.file.reset(new FileText(std::move(source), settings));
  RefreshShownText(v);
}

}  // namespace

bool ShowFromFile(Viewer& v, const std::string& path) {
  auto source = std::make_unique<FileSource>();
  if (!source->Open(path)) return false;
  Show(v, std::move(source));
  return true;
}

void ShowFromStream(Viewer& v, ByteReader& reader, std::unique_ptr<ByteReader> owned) {
  auto source = std::make_unique<StreamSource>(reader, std::move(owned), StreamBudget(Budget(v)));
  const StreamSource& stream = *source;
  Show(v, std::move(source));
  const pc::Ms until = v.machine.Now() + kFirstScreenWait;
  while (!stream.Ended() && v.store.file->lines() < kWindowRows && v.machine.Now() < until) {
    stream.WaitForMore(stream.Size());
    v.machine.WaitMs(kFirstScreenLook);
    RefreshShownText(v);
  }
  // A text that has ended is all there: its index is done at once.
  if (stream.Ended()) WaitForWholeText(v);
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
    // A text that came in was cut where its memory ran out, an index where its own did.
    const std::uint64_t kept = text.indexCut() ? text.indexedBytes() : text.size();
    v.file.cutNote = "nur " + std::to_string(kept) + " von " + std::to_string(text.came()) +
                     " Bytes gelesen: Speicher voll";
    v.walkNotes.push_back(v.file.name + ": " + v.file.cutNote);
    changed = true;
  }
  if (text.shrunk() && v.file.changedNote.empty()) v.file.changedNote = std::string(kChangedNote);
  return changed;
}

void ShowEndOfText(Viewer& v) {
  if (!v.store.file) return;
  // What the index found since the last frame counts (it may have finished).
  if (RefreshShownText(v)) ShowStatusLine(v);
  if (!v.store.file->indexing()) return;
  if (!v.store.file->ShowLastLines()) return WaitForWholeText(v);
  RefreshText(v.store);
}

void WaitForWholeText(Viewer& v) {
  if (!v.store.file) return;
  v.store.file->WaitIndexed();
  if (RefreshShownText(v)) ShowStatusLine(v);
}

}  // namespace sivo
