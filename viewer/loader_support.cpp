#include "viewer/loader_support.h"

#include <algorithm>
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
    bool ascii = std::all_of(judgedBytes.begin(), judgedBytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    bool atStart = std::exchange(atStart_, false);
    if (ascii) return {body, tail};  // the same in either reading: decided later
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
