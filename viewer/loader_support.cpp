#include "viewer/loader_support.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/types/cp437.h"

namespace sivo {

void* MemoryBudget::Allocate(std::size_t n, bool zeroed) {
  if (n > bytes_) return nullptr;
  void* p = zeroed ? std::calloc(1, n) : std::malloc(n);
  if (p) bytes_ -= n;
  return p;
}

SlotWriter::SlotWriter(TextStore& store, MemoryBudget& budget) : store_(store), budget_(budget) {
  store_.lineCount = 0;
  block_ = static_cast<LineBlock*>(budget_.Allocate(sizeof(LineBlock), true));
  store_.firstBlock = block_;
  if (!block_) stopped_ = true;
}

bool SlotWriter::Add(const std::uint8_t* line) {
  if (stopped_) return false;
  block_->lines[slot_] = line;
  ++store_.lineCount;
  if (++slot_ < kSlotsPerBlock) return true;
  block_->lastSlot = kSlotsPerBlock - 1;
  slot_ = 0;
  LineBlock* next = nullptr;
  if (budget_.MoreThan(kBlockReserve) && block_->blockNumber < 0xFFFF)
    next = static_cast<LineBlock*>(budget_.Allocate(sizeof(LineBlock), true));
  if (!next) {
    stopped_ = true;
    return false;
  }
  next->blockNumber = static_cast<std::uint16_t>(block_->blockNumber + 1);
  block_->next = next;
  block_ = next;
  return true;
}

std::int32_t SlotWriter::Finish() {
  std::int32_t realLines = store_.lineCount;
  if (!block_) return realLines;
  // A block change that had to stop leaves the full block the last one.
  if (!stopped_ || slot_ != 0) block_->lastSlot = static_cast<std::uint16_t>(slot_ - 1);
  if (store_.lineCount < kMinPageLines) {
    block_->lastSlot = kMinPageLines - 1;
    store_.lineCount = kFilledLineCount;
  }
  block_->next = nullptr;
  return realLines;
}

std::uint8_t* CopyArena::Take(std::size_t n) {
  if (!current_ || used_ + n > current_->size) {
    constexpr std::size_t kChunk = 65536;
    std::uint64_t left = budget_.left() > sizeof(CopyChunk) ? budget_.left() - sizeof(CopyChunk) : 0;
    // Near the budget's end each copy takes just its own size, so the last bytes still hold lines.
    std::size_t size = left >= 2 * kChunk ? kChunk : n;
    if (left < size) return nullptr;
    auto* fresh = static_cast<CopyChunk*>(budget_.Allocate(sizeof(CopyChunk) + size));
    if (!fresh) return nullptr;
    fresh->previous = store_.copies;
    fresh->size = size;
    store_.copies = fresh;
    current_ = fresh;
    used_ = 0;
  }
  std::uint8_t* p = current_->Data() + used_;
  used_ += n;
  return p;
}

bool IsAscii(std::string_view bytes) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = 0;
  std::uint64_t seen = 0;
  for (std::uint64_t word; i + 8 <= bytes.size(); i += 8) {
    std::memcpy(&word, bytes.data() + i, 8);
    seen |= word;
  }
  for (; i < bytes.size(); ++i) seen |= static_cast<unsigned char>(bytes[i]);
  return (seen & kHighBits) == 0;
}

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
    std::size_t judged = body;
    if (ctrlZEnds_)
      if (const void* z = std::memchr(bytes, 26, body)) judged = static_cast<std::size_t>(static_cast<const char*>(z) - bytes);
    std::string_view judgedBytes(bytes, judged);
    bool atStart = std::exchange(atStart_, false);
    if (IsAscii(judgedBytes)) return {body, tail};  // the same in either reading: decided later
    state_ = pc::IsUtf8WithNonAscii(judgedBytes) ? Yes : No;
    if (state_ == No) return {n, 0};
    if (atStart && body >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
      std::memmove(bytes, bytes + 3, n - 3);
      body -= 3;
    }
  }
  std::size_t converted = pc::Utf8ToCp437InPlace(bytes, body);
  std::memmove(bytes + converted, bytes + body, tail);
  return {converted, tail};
}

}  // namespace sivo
