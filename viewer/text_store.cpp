#include "viewer/text_store.h"

#include <cstdlib>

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
  for (LineBlock* b = store.firstBlock; b;) {
    LineBlock* next = b->next;
    std::free(b);
    b = next;
  }
  for (RawBuffer* r = store.rawBuffers; r;) {
    RawBuffer* previous = r->previous;
    std::free(r);
    r = previous;
  }
  for (CopyChunk* c = store.copies; c;) {
    CopyChunk* previous = c->previous;
    std::free(c);
    c = previous;
  }
  store.copies = nullptr;
  store.firstBlock = nullptr;
  store.rawBuffers = nullptr;
  store.lineCount = 0;
}

}  // namespace sivo
