/*
 * Finds and steps through the lines of a loaded text, which lie either in a chain of blocks or
 * behind a FileText that takes precedence when set. A null block in a LinePlace means there is no
 * such line.
 */
#include "viewer/text_store.h"

#include "viewer/file_text.h"
#include "viewer/store_memory.h"

namespace sivo {

void FileTextDeleter::operator()(FileText* text) const { delete text; }

LinePlace LineAt(const TextStore& store, std::int32_t n) {
  if (store.file) return store.file->LineAt(n);
  const std::int32_t wanted = n / kSlotsPerBlock;
  const LineBlock* block = store.firstBlock;
  while (block && block->blockNumber != wanted) block = block->next;
  return {block, n % kSlotsPerBlock};
}

// Cheaper than LineAt for successive lines, which walks the chain from its first block each time.
LinePlace NextPlace(const TextStore& store, LinePlace place) {
  if (!place.block) return place;
  if (++place.slot < kSlotsPerBlock) return place;
  if (store.file) return store.file->LineAt((place.block->blockNumber + 1) * kSlotsPerBlock);
  return {place.block->next, 0};
}

bool RefreshText(TextStore& store) {
  if (!store.file) return false;
  bool changed = store.file->Refresh();
  const std::int64_t lines = store.file->lines();
  store.lineCount = lines < kMinPageLines ? kFilledLineCount : static_cast<std::int32_t>(lines);
  return changed;
}

void ReleaseText(TextStore& store) {
  store.file.reset();
  ReleaseRegions(store);
  // These would otherwise point into the regions just released.
  store.firstBlock = nullptr;
  store.rawBuffers = nullptr;
  store.lineCount = 0;
}

}  // namespace sivo
