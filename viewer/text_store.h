#pragma once
// The text of the file now shown: a chain of line blocks whose slots point at length-prefixed
// strings (one length byte, then up to 255 characters). In Readln mode every line is a copy of its
// own; in Blockread mode the slots point into the raw buffers the file was read into (and at copies
// of Blockread's long-line pieces). Lines count from 0; line n lives in block n / 16000 at slot
// n % 16000.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "viewer/options.h"

namespace sivo {

inline constexpr std::int32_t kSlotsPerBlock = 16000;
// A text with fewer lines than a page scrolls as this many, so the window always has a full page.
inline constexpr std::int32_t kMinPageLines = 25;
inline constexpr std::int32_t kFilledLineCount = 26;

struct LineBlock {
  std::uint16_t blockNumber;
  std::uint16_t lastSlot;
  const std::uint8_t* lines[kSlotsPerBlock];  // null: a line that shows as empty
  LineBlock* next;
};

struct RawBuffer {
  static constexpr std::size_t kDataSize = 65001;  // offsets 0 to 65000
  std::uint8_t data[kDataSize];
  RawBuffer* previous;  // the buffer filled before this one
};

struct StoreRegion;
class FileText;
struct FileTextDeleter {
  void operator()(FileText* text) const;
};

struct TextStore {
  LineBlock* firstBlock = nullptr;
  std::int32_t lineCount = 0;
  RawBuffer* rawBuffers = nullptr;  // Blockread mode: the buffer filled last
  StoreRegion* regions = nullptr;   // where blocks, buffers and copies live (see store_memory.h)
  ReadMode loadedMode = ReadMode::Blockread;
  // A text shown from its file (file_text.h) instead of the chain: its blocks are made as they
  // are looked up, and lineCount follows its index (RefreshText).
  std::unique_ptr<FileText, FileTextDeleter> file;
};

// The characters of a slot's string; empty for an empty slot.
inline std::string_view SlotText(const std::uint8_t* slot) {
  return slot ? std::string_view(reinterpret_cast<const char*>(slot + 1), slot[0]) : std::string_view();
}

// Where a line stands in the chain: its block and slot. block is null when the chain ends before
// the wanted block (an internal error each caller reports in its own words).
struct LinePlace {
  const LineBlock* block;
  std::int32_t slot;
  std::string_view Text() const { return block ? SlotText(block->lines[slot]) : std::string_view(); }
};

// Walks the chain from the first block to the block of line n.
LinePlace LineAt(const TextStore& store, std::int32_t n);
// The next line's place, stepping to the next block when the slot index reaches 16000.
LinePlace NextPlace(const TextStore& store, LinePlace place);

// A text shown from its file: takes in what its index found since the last call into lineCount
// (with the filling up to a page); true when the count or the text's size changed.
bool RefreshText(TextStore& store);

// Frees the current text: its blocks, its raw buffers and its copies; the store is then empty.
void ReleaseText(TextStore& store);

}  // namespace sivo
