/*
 * Finds lines by walking the block chain from its start, so stepping with NextPlace is cheaper
 * than repeated LineAt calls.
 */
#include "viewer/text_store.h"

#include "viewer/store_memory.h"

namespace sivo {

LinePlace LineAt(const TextStore& store, std::int32_t n) {
  const std::int32_t wanted = n / kSlotsPerBlock;
  const LineBlock* block = store.firstBlock;
  while (block && block->blockNumber != wanted) block = block->next;
  return {block, n % kSlotsPerBlock};
}

LinePlace NextPlace(LinePlace place) {
  if (!place.block) return place;
  if (++place.slot < kSlotsPerBlock) return place;
  return {place.block->next, 0};
}

void ReleaseText(TextStore& store) {
  ReleaseRegions(store);
  // These pointed into the regions just released.
  store.firstBlock = nullptr;
  store.rawBuffers = nullptr;
  store.lineCount = 0;
}

}  // namespace sivo
