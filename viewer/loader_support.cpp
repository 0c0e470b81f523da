/*
 * Stores loaded lines and prepares their bytes. Line addresses go into a chain of blocks: the
 * writer lends out runs of free slots and counts what was filled when a run comes back, so every
 * run must be returned before the closing call that ends the chain. Line copies are carved from
 * larger chunks drawn from the same kind of budgeted memory. Raw pieces are turned from UTF-8 into
 * CP437 in place, a choice left open until the first non-ASCII bytes settle it.
 */
#include "viewer/loader_support.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include <immintrin.h>

#include "platform/types/cp437.h"
#include "viewer/cpu_features.h"

namespace sivo {

SlotWriter::SlotWriter(TextStore& store, MemoryBudget& budget, StoreMemory& memory)
    : store_(store), budget_(budget), memory_(memory) {
  store_.lineCount = 0;
  block_ = static_cast<LineBlock*>(memory_.Take(sizeof(LineBlock)));
  store_.firstBlock = block_;
  if (!block_) stopped_ = true;
}

bool SlotWriter::NextBlock() {
  // Set before the next block is sought, so the full block has a valid end even when the chain
  // stops here.
  block_->lastSlot = kSlotsPerBlock - 1;
  slot_ = 0;
  LineBlock* next = nullptr;
  // Block numbers are 16 bits wide; a block after 0xFFFF would wrap to 0.
  if (budget_.MoreThan(kBlockReserve) && block_->blockNumber < 0xFFFF)
    next = static_cast<LineBlock*>(memory_.Take(sizeof(LineBlock)));
  if (!next) {
    stopped_ = true;
    return false;
  }
  next->blockNumber = static_cast<std::uint16_t>(block_->blockNumber + 1);
  block_->next = next;
  block_ = next;
  return true;
}

SlotWriter::Run SlotWriter::Filled(Run run) {
  auto slot = static_cast<std::int32_t>(run.next - block_->lines);
  // Only the slots since the last return count, so a partly filled run may come back too: with
  // slot_ at 10 and next at slot 25, 15 lines are added.
  store_.lineCount += slot - slot_;
  slot_ = slot;
  if (slot_ == kSlotsPerBlock && !stopped_) NextBlock();
  return Free();
}

std::int32_t SlotWriter::Finish() {
  std::int32_t realLines = store_.lineCount;
  if (!block_) return realLines;
  // A block change that had to stop leaves the full block the last one.
  if (!stopped_ || slot_ != 0) block_->lastSlot = static_cast<std::uint16_t>(slot_ - 1);
  // A short text is padded to a full page in the store, while the caller still gets the count of
  // real lines.
  if (store_.lineCount < kMinPageLines) {
    block_->lastSlot = kMinPageLines - 1;
    store_.lineCount = kFilledLineCount;
  }
  block_->next = nullptr;
  return realLines;
}

std::uint8_t* CopyArena::Take(std::size_t n) {
  if (n > left_) {
    // Copies are taken 4 KB at a time while the budget has room for that, else one by one.
    constexpr std::size_t kRun = 4096;
    // What is left of the old run is given up: 25 copies of 161 bytes use 4025 of 4096, and the
    // 26th starts a new run.
    std::size_t size = n <= kRun && budget_.MoreThan(4 * kRun) ? kRun : n;
    free_ = static_cast<std::uint8_t*>(memory_.Take(size));
    if (!free_) return nullptr;
    left_ = size;
  }
  std::uint8_t* p = free_;
  free_ += n;
  left_ -= n;
  return p;
}

namespace {

bool RestIsAscii(const unsigned char* p, std::size_t n) {
  unsigned char seen = 0;
  for (std::size_t i = 0; i < n; ++i) seen |= p[i];
  return seen < 0x80;
}

__attribute__((target("avx2"))) bool IsAsciiAvx2(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  __m256i seen = _mm256_setzero_si256();
  for (; i + 128 <= n; i += 128) {
    __m256i a = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32)));
    __m256i b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 64)),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 96)));
    seen = _mm256_or_si256(seen, _mm256_or_si256(a, b));
  }
  return _mm256_movemask_epi8(seen) == 0 && RestIsAscii(p + i, n - i);
}

bool IsAsciiSse2(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  __m128i seen = _mm_setzero_si128();
  for (; i + 64 <= n; i += 64) {
    __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)));
    __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 32)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 48)));
    seen = _mm_or_si128(seen, _mm_or_si128(a, b));
  }
  return _mm_movemask_epi8(seen) == 0 && RestIsAscii(p + i, n - i);
}

}  // namespace

bool IsAscii(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  return HaveAvx2() ? IsAsciiAvx2(p, bytes.size()) : IsAsciiSse2(p, bytes.size());
}

// Counts the bytes of a character cut off at the end, by looking back for its lead byte. For E2 82
// the lead is 2 back but announces 3 bytes, so 2 are held over; a complete character gives 0.
std::size_t CutCharacterTail(std::string_view bytes) {
  std::size_t n = bytes.size();
  for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
    auto b = static_cast<unsigned char>(bytes[n - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

Utf8Pieces::Result Utf8Pieces::Convert(char* bytes, std::size_t n, bool atEnd) {
  if (state_ == No) return {n, 0};
  std::size_t tail = atEnd ? 0 : CutCharacterTail(std::string_view(bytes, n));
  std::size_t body = n - tail;
  if (state_ == Undecided) {
    // Bytes from the first Ctrl-Z on have no say in the choice when it ends the text.
    std::size_t judged = body;
    if (ctrlZEnds_)
      if (const void* z = std::memchr(bytes, 26, body)) judged = static_cast<std::size_t>(static_cast<const char*>(z) - bytes);
    std::string_view judgedBytes(bytes, judged);
    bool atStart = std::exchange(atStart_, false);
    if (IsAscii(judgedBytes)) return {body, tail};  // the same in either reading: decided later
    state_ = pc::IsUtf8WithNonAscii(judgedBytes) ? Yes : No;
    // Outside UTF-8 no character spans bytes, so the tail is not held back either.
    if (state_ == No) return {n, 0};
    if (atStart && body >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
      // The tail moves along with the body: of 10 bytes with a tail of 2, the body shrinks from 8
      // to 5 and the tail follows at 5.
      std::memmove(bytes, bytes + 3, n - 3);
      body -= 3;
    }
  }
  std::size_t converted = pc::Utf8ToCp437InPlace(bytes, body);
  // Closes the gap that conversion leaves, so the unconverted tail lies right behind the converted
  // text.
  std::memmove(bytes + converted, bytes + body, tail);
  return {converted, tail};
}

}  // namespace sivo
