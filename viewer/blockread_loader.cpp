#include "viewer/line_cutter.h"
#include "viewer/loaders.h"
#include "viewer/piece_reader.h"

namespace sivo {

std::int32_t LoadBlockread(TextStore& store, ByteReader& reader, MemoryBudget& budget,
                           const LoadOptions& options) {
  store.loadedMode = ReadMode::Blockread;
  // Reading ahead pays when the text has more than one piece.
  bool ahead = reader.MayReadOnAnyThread() &&
               (options.expectedBytes == 0 || options.expectedBytes >= RawBuffer::kDataSize);
  StoreMemory memory(store, budget, ahead ? 2 : 1);
  memory.Expect(options.expectedBytes);
  SlotWriter slots(store, budget, memory);
  if (!slots.ok()) return slots.Finish();
  CopyArena arena(memory, budget);
  LineCutter cutter(slots, arena);
  PieceReader pieces(store, reader, memory, budget, options.convertToCp437, ahead, options.readAheadFloor);

  std::size_t slot = 0;
  for (;;) {
    RawPiece piece = pieces.Next(slot);
    // Memory ran short before the next piece: the lines read so far stay; a line the piece before
    // did not finish is not shown in part.
    if (!piece.buffer) break;
    slot = cutter.Cut(piece.buffer->data, 0, piece.end, piece.atEnd);
    if (piece.atEnd || slots.stopped()) break;
  }
  pieces.Stop();
  return slots.Finish();
}

std::int32_t LoadText(ReadMode mode, TextStore& store, ByteReader& reader, MemoryBudget& budget,
                      const LoadOptions& options) {
  return mode == ReadMode::Readln ? LoadReadln(store, reader, budget, options)
                                  : LoadBlockread(store, reader, budget, options);
}

}  // namespace sivo
