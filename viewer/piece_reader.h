#pragma once
// The reading side of Blockread mode: the text in pieces, each in a raw buffer of its own that
// starts with the line the piece before did not finish, then as many of the text's next bytes as
// fill the buffer, converted to CP437 from the encoding the text is in. The pieces and the points at which
// reading stops for memory are the same whether the pieces are read ahead or one by one.
//
// When the reader may be used on another thread, a reader thread reads up to a window of pieces
// ahead of the cutting, so that the copy of the bytes out of the file and the cutting of lines
// overlap; where a piece's unfinished line begins is found from the piece's end (see
// UnfinishedLineSlot). The thread only fills buffers the cutting has not reached, and copies the
// unfinished line out of the piece before, bytes that its cutting does not touch; the cutting runs
// on the caller's thread. Reading ahead stops near the end of the memory
// budget: from there the pieces are read one by one in step with the cutting, so that what is
// charged to the budget, and where loading stops, are those of reading piece by piece.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "viewer/loader_support.h"
#include "viewer/text_store.h"

namespace sivo {

struct RawPiece {
  RawBuffer* buffer = nullptr;  // null: no further piece (memory ran short, or it ended before)
  std::size_t end = 0;          // the piece's CP437 bytes are data[1, end); data[0] is a length slot
  bool atEnd = false;           // the text ends in this piece
  std::size_t leftOff = 0;      // read ahead: the unfinished line's slot the next piece was read behind
};

class PieceReader {
public:
  // ahead: the reader may be used on a thread of its own, and the text is worth it; it reads ahead
  // while the budget holds at least aheadFloor bytes.
  PieceReader(TextStore& store, ByteReader& reader, StoreMemory& memory, MemoryBudget& budget, bool convertToCp437,
              bool ahead, std::uint64_t aheadFloor);
  ~PieceReader();
  PieceReader(const PieceReader&) = delete;
  PieceReader& operator=(const PieceReader&) = delete;

  // The next piece; leftOff is the length slot of the line the last piece did not finish (none
  // for the first piece).
  RawPiece Next(std::size_t leftOff);
  // Ends the reading ahead (loading stops here).
  void Stop();

  // How many pieces the thread reads ahead at most.
  static constexpr std::size_t kWindow = 16;

private:
  // Takes the next buffer, carries the unfinished line into it and reads the next bytes behind it.
  RawPiece Read(std::size_t leftOff);
  void RunAhead();
  // The next piece read ahead; false when the thread reads no more.
  bool TakeReadAhead(RawPiece& piece);

  TextStore& store_;
  ByteReader& reader_;
  StoreMemory& memory_;
  MemoryBudget& budget_;
  const std::uint64_t aheadFloor_;
  TextPieces pieces_;
  RawBuffer* last_ = nullptr;  // the buffer of the last piece read
  std::size_t lastEnd_ = 0, lastRawEnd_ = 0;  // its CP437 bytes, and the raw bytes of a cut character behind them
  std::uint64_t bytesRead_ = 0;
  std::size_t readAheadFrom_ = 0;  // the slot the thread read the next piece behind

  // The window of pieces read ahead (under mutex_).
  std::mutex mutex_;
  std::condition_variable changed_;
  RawPiece window_[kWindow];
  std::size_t head_ = 0, count_ = 0;
  bool threadDone_ = false;    // the thread has read its last piece (or stopped reading ahead)
  bool stopping_ = false;
  bool cutterWaits_ = false, readerWaits_ = false;
  std::thread thread_;
};

}  // namespace sivo
