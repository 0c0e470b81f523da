/*
 * Hands out line slots and copy space from limited memory, and turns text into code page 437 piece
 * by piece. The caller writes into a run of slots, Filled counts them and opens the next block
 * when one is full, and Finish comes last to close the chain. TextPieces carries the encoding it
 * has settled on from one piece to the next.
 */
#include "viewer/loader_support.h"

#include <cstring>
#include <utility>


namespace sivo {

SlotWriter::SlotWriter(TextStore& store, MemoryBudget& budget, StoreMemory& memory)
    : store_(store), budget_(budget), memory_(memory) {
  store_.lineCount = 0;
  block_ = static_cast<LineBlock*>(memory_.Take(sizeof(LineBlock)));
  store_.firstBlock = block_;
  if (!block_) stopped_ = true;
}

bool SlotWriter::NextBlock() {
  block_->lastSlot = kSlotsPerBlock - 1;
  slot_ = 0;
  LineBlock* next = nullptr;
  // The block number has 16 bits, so the chain ends at 0xFFFF instead of wrapping to 0.
  if (budget_.MoreThan(kBlockReserve) && block_->blockNumber < 0xFFFF)
    next = static_cast<LineBlock*>(memory_.Take(sizeof(LineBlock)));
  // block_ stays the full block while slot_ is already 0; Finish knows a stop at a block's end by
  // that pair.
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
  // Adds only what is new since the last call: from slot_ 100 to slot 130 the count grows by 30.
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
  // A short text is reported with a padded count; realLines was taken before, so the caller still
  // learns the true one.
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
    // A 4096-byte run holds 25 copies of 161 bytes; the 26th finds 71 left and starts a new run,
    // giving those up.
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

void TextPieces::Judge(char* bytes, std::size_t& n, std::size_t& body) {
  std::size_t judged = body;
  // Bytes behind a Ctrl-Z that ends the text must not sway the judgement.
  if (ctrlZEnds_)
    if (const void* z = std::memchr(bytes, 26, body)) judged = static_cast<std::size_t>(static_cast<const char*>(z) - bytes);
  std::string_view judgedBytes(bytes, judged);
  // Cleared even when the piece is plain ASCII, so a byte order mark counts only in the first
  // piece judged.
  const bool atStart = std::exchange(atStart_, false);
  if (IsAscii(judgedBytes)) return;  // the same in every encoding: judged later
  encoding_ = JudgeEncoding(judgedBytes);
  if (encoding_ == TextEncoding::Utf8 && atStart && StartsWithByteOrderMark(judgedBytes)) {
    // Moves the held-back tail too; n and body are references, so Convert goes on with the
    // shortened piece.
    std::memmove(bytes, bytes + kByteOrderMarkBytes, n - kByteOrderMarkBytes);
    n -= kByteOrderMarkBytes;
    body -= kByteOrderMarkBytes;
  }
}

TextPieces::Result TextPieces::Convert(char* bytes, std::size_t n, bool atEnd) {
  if (encoding_ == TextEncoding::Cp437) return {n, 0};
  std::size_t body = n;
  if (encoding_ != TextEncoding::Latin1 && !atEnd) body -= CutCharacterTail(std::string_view(bytes, n));
  if (encoding_ == TextEncoding::Ascii) {
    Judge(bytes, n, body);
    if (encoding_ == TextEncoding::Ascii) return {body, n - body};
  }
  // Only a UTF-8 character goes on in the next piece.
  if (encoding_ != TextEncoding::Utf8) body = n;
  // Converts in place, then closes the gap before the tail: with n 4, body 3 and two bytes
  // converted, the tail moves to offset 2 and the result is {2, 1}.
  std::size_t converted = ToCp437(encoding_, bytes, body, bytes);
  std::memmove(bytes + converted, bytes + body, n - body);
  return {converted, n - body};
}

}  // namespace sivo
