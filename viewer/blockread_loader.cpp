#include <cstring>

#include "viewer/byte_scan.h"
#include "viewer/loaders.h"

namespace sivo {

namespace {

constexpr std::size_t kDataSize = RawBuffer::kDataSize;
constexpr std::size_t kPieceLine = kBlockreadLineChars;

// Cuts the lines of data[slot+1, end) out in place. Returns the slot of the line that the piece
// does not finish (to be carried), or end when everything was cut. With final set nothing more
// follows, so the last line ends at end.
class LineCutter {
public:
  LineCutter(SlotWriter& slots, CopyArena& arena) : slots_(slots), arena_(arena) {}

  std::size_t Cut(std::uint8_t* data, std::size_t slot, std::size_t end, bool final) {
    ByteScan ends(data, data + end, '\r', '\n', '\n');
    while (!slots_.stopped()) {
      std::size_t first = slot + 1;
      std::size_t at = static_cast<std::size_t>(ends.From(data + first) - data);
      if (at < end && at - first < kPieceLine) {
        std::size_t next = at;
        if (data[at] == '\r') {
          if (at + 1 < end) next = data[at + 1] == '\n' ? at + 1 : at;
          else if (!final) return slot;  // an LF may follow in the next piece
        }
        Emit(data, slot, at - first);
        slot = next;
        continue;
      }
      if (end - first >= kPieceLine) {
        // The line goes on after its 160th character: that piece is copied out, and the byte of
        // its last character becomes the continuation's length byte.
        std::uint8_t* copy = arena_.Take(kPieceLine + 1);
        if (!copy) {
          slots_.Stop();
          return end;
        }
        copy[0] = static_cast<std::uint8_t>(kPieceLine);
        std::memcpy(copy + 1, data + first, kPieceLine);
        slots_.Add(copy);
        slot = first + kPieceLine - 1;
        continue;
      }
      if (!final) return slot;
      if (end > first) Emit(data, slot, end - first);
      return end;
    }
    return end;
  }

private:
  void Emit(std::uint8_t* data, std::size_t slot, std::size_t length) {
    data[slot] = static_cast<std::uint8_t>(length);
    slots_.Add(data + slot);
  }

  SlotWriter& slots_;
  CopyArena& arena_;
};

}  // namespace

std::int32_t LoadBlockread(TextStore& store, ByteReader& reader, MemoryBudget& budget,
                           const LoadOptions& options) {
  store.loadedMode = ReadMode::Blockread;
  StoreMemory memory(store, budget);
  memory.Expect(options.expectedBytes);
  SlotWriter slots(store, budget, memory);
  auto* buffer = static_cast<RawBuffer*>(memory.Take(sizeof(RawBuffer)));
  if (!buffer) return slots.Finish();
  buffer->previous = nullptr;
  store.rawBuffers = buffer;
  CopyArena arena(memory, budget);
  LineCutter cutter(slots, arena);
  Utf8Pieces utf8(options.convertUtf8, false);

  std::size_t fill = 1;  // offset 0 is the first line's length byte
  std::size_t convertFrom = 1;  // bytes before it are CP437 already
  std::size_t slot = 0;
  std::uint64_t bytesRead = 0;
  while (slots.ok() && !slots.stopped() && budget.AtLeast(kPieceReserve)) {
    std::size_t want = kDataSize - fill;
    std::size_t got = reader.Read(buffer->data + fill, want);
    bool atEnd = got < want;
    memory.Progress(bytesRead += got);
    auto* raw = reinterpret_cast<char*>(buffer->data + convertFrom);
    Utf8Pieces::Result piece = utf8.Convert(raw, fill + got - convertFrom, atEnd);
    std::size_t cutEnd = convertFrom + piece.converted;
    std::size_t rawEnd = cutEnd + piece.tail;
    slot = cutter.Cut(buffer->data, slot, cutEnd, atEnd);
    if (atEnd || slots.stopped()) return slots.Finish();

    auto* next = static_cast<RawBuffer*>(memory.Take(sizeof(RawBuffer)));
    if (!next) break;
    next->previous = store.rawBuffers;
    store.rawBuffers = next;
    std::size_t carried = rawEnd - slot;
    std::memcpy(next->data, buffer->data + slot, carried);
    convertFrom = cutEnd - slot;
    fill = carried;
    slot = 0;
    buffer = next;
  }
  // Memory ran short before the next piece: the lines read so far stay; a line the piece did not
  // finish is not shown in part.
  return slots.Finish();
}

std::int32_t LoadText(ReadMode mode, TextStore& store, ByteReader& reader, MemoryBudget& budget,
                      const LoadOptions& options) {
  return mode == ReadMode::Readln ? LoadReadln(store, reader, budget, options)
                                  : LoadBlockread(store, reader, budget, options);
}

}  // namespace sivo
