#pragma once
// What both loaders share: where the bytes come from, the memory they may take, the writer that
// puts finished lines into the block chain, and the conversion to CP437 applied piece by piece.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "viewer/store_memory.h"
#include "viewer/text_encoding.h"
#include "viewer/text_store.h"

namespace sivo {

// The bytes of a text in order. Read gives fewer than asked only at the end (or on an error).
class ByteReader {
public:
  virtual ~ByteReader() = default;
  virtual std::size_t Read(void* buffer, std::size_t count) = 0;
  // True when Read may be called on another thread than the loader's (one thread at a time): it
  // touches nothing but its own source.
  virtual bool MayReadOnAnyThread() const { return false; }
  // One read of what is there now: at least one byte, 0 at the end, -1 on an error or a signal
  // (errno says which). On a thread of the caller's, which keeps the reader for itself.
  virtual long ReadSome(void* buffer, std::size_t count) { return static_cast<long>(Read(buffer, count)); }
};

class EmptyReader final : public ByteReader {
public:
  std::size_t Read(void*, std::size_t) override { return 0; }
};

// The memory a load may still take. Loading stops at the viewer's limits measured against it, so
// memory running short ends a load with what was read instead of failing it. Blockread's reading
// thread charges its buffers while the cutting looks at the budget, hence the atomic.
class MemoryBudget {
public:
  explicit MemoryBudget(std::uint64_t bytes) : bytes_(bytes) {}
  bool MoreThan(std::uint64_t n) const { return left() > n; }
  bool AtLeast(std::uint64_t n) const { return left() >= n; }
  // Takes n bytes off the budget (they are known to be in it).
  void Charge(std::uint64_t n) { bytes_.fetch_sub(n, std::memory_order_relaxed); }
  std::uint64_t left() const { return bytes_.load(std::memory_order_relaxed); }

private:
  std::atomic<std::uint64_t> bytes_;
};

// The viewer's limits: a Readln line needs more than 256 bytes free, a Blockread piece at least
// 65536, a new block more than 64012 (and at least its own size on this host).
inline constexpr std::uint64_t kLineReserve = 256;
inline constexpr std::uint64_t kPieceReserve = 65536;
inline constexpr std::uint64_t kBlockReserve = 64012;

// Puts finished lines into the store's chain, block after block.
class SlotWriter {
public:
  SlotWriter(TextStore& store, MemoryBudget& budget, StoreMemory& memory);
  // False when the first block could not be had; nothing can be stored then.
  bool ok() const { return block_ != nullptr; }
  // Counts the line and stores it in the next slot; false once loading has to stop (the next
  // block could not be had).
  bool Add(const std::uint8_t* line) {
    if (stopped_) return false;
    block_->lines[slot_] = line;
    ++store_.lineCount;
    return ++slot_ < kSlotsPerBlock || NextBlock();
  }
  // The current block's free slots, for a caller that stores many lines in a row without a call
  // for each: it fills them from next on and hands the run back with Filled. Empty (null) once
  // loading has to stop.
  struct Run {
    const std::uint8_t** next;
    const std::uint8_t** end;
  };
  Run Free() const {
    if (stopped_) return {nullptr, nullptr};
    return {block_->lines + slot_, block_->lines + kSlotsPerBlock};
  }
  // The run's slots up to run.next hold lines now (they count); a full block is followed by the
  // next one, as with Add. Returns the free slots from there.
  Run Filled(Run run);
  bool stopped() const { return stopped_; }
  // Loading stops here (memory ran short); the lines stored so far stay.
  void Stop() { stopped_ = true; }
  // The store's last steps: the last slot, the filling up to a page, the end of the chain.
  // Returns the number of lines actually read.
  std::int32_t Finish();

private:
  // The block after a full one; false when it cannot be had.
  bool NextBlock();

  TextStore& store_;
  MemoryBudget& budget_;
  StoreMemory& memory_;
  LineBlock* block_ = nullptr;
  std::int32_t slot_ = 0;
  bool stopped_ = false;
};

// The text's encoding, judged on the first piece that holds non-ASCII bytes (a byte-order mark at
// the text's start then goes), and from there on every piece converted to CP437, a UTF-8
// character cut at a piece's end finished in the next one (see text_encoding.h). The text is read
// once.
class TextPieces {
public:
  TextPieces(bool convert, bool ctrlZEnds)
      : encoding_(convert ? TextEncoding::Ascii : TextEncoding::Cp437), ctrlZEnds_(ctrlZEnds) {}
  struct Result {
    std::size_t converted;  // CP437 bytes now at the piece's start
    std::size_t tail;       // raw bytes of a cut character right behind them
  };
  // bytes[0, n) are raw; atEnd says no more bytes follow them.
  Result Convert(char* bytes, std::size_t n, bool atEnd);
  TextEncoding encoding() const { return encoding_; }

private:
  // Judges the piece's body (of n bytes) unless it holds ASCII alone; drops a byte-order mark.
  void Judge(char* bytes, std::size_t& n, std::size_t& body);

  TextEncoding encoding_;
  bool ctrlZEnds_;
  bool atStart_ = true;
};

// Room for copies of lines (Readln mode) and of long-line pieces (Blockread mode), packed one
// after the other in the store's memory; each is charged at its own size, so that near the
// budget's end the last bytes still hold lines.
class CopyArena {
public:
  CopyArena(StoreMemory& memory, MemoryBudget& budget) : memory_(memory), budget_(budget) {}
  // n bytes (at most 256); null when they are not in the budget.
  std::uint8_t* Take(std::size_t n);

private:
  StoreMemory& memory_;
  MemoryBudget& budget_;
  std::uint8_t* free_ = nullptr;
  std::size_t left_ = 0;
};

}  // namespace sivo
