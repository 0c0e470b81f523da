#include "viewer/piece_reader.h"

#include <cassert>
#include <cstring>
#include <system_error>

#include "viewer/line_cutter.h"
#include "viewer/store_memory.h"

namespace sivo {

namespace {

constexpr std::size_t kDataSize = RawBuffer::kDataSize;
// The cutting is woken when this many pieces wait for it, the reading when half the window is free,
// so that neither is woken for every piece.
constexpr std::size_t kWakeCutter = PieceReader::kWindow / 4;
constexpr std::size_t kWakeReader = PieceReader::kWindow / 2;

}  // namespace

PieceReader::PieceReader(TextStore& store, ByteReader& reader, StoreMemory& memory, MemoryBudget& budget,
                         bool convertToCp437, bool ahead, std::uint64_t aheadFloor)
    : store_(store), reader_(reader), memory_(memory), budget_(budget), aheadFloor_(aheadFloor),
      pieces_(convertToCp437, false) {
  if (!ahead) return;
  try {
    thread_ = std::thread([this] { RunAhead(); });
  } catch (const std::system_error&) {
    // No thread to be had: the pieces are read one by one.
  }
}

PieceReader::~PieceReader() { Stop(); }

void PieceReader::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

RawPiece PieceReader::Read(std::size_t leftOff) {
  auto* buffer = static_cast<RawBuffer*>(memory_.Take(sizeof(RawBuffer)));
  if (!buffer) return {};
  std::size_t fill = 1;         // offset 0 is the first line's length byte
  std::size_t convertFrom = 1;  // bytes before it are CP437 already
  buffer->previous = last_ ? store_.rawBuffers : nullptr;
  if (last_) {
    std::size_t carried = lastRawEnd_ - leftOff;
    std::memcpy(buffer->data, last_->data + leftOff, carried);
    convertFrom = lastEnd_ - leftOff;
    fill = carried;
  }
  store_.rawBuffers = buffer;
  last_ = buffer;
  if (!budget_.AtLeast(kPieceReserve)) return {};

  std::size_t want = kDataSize - fill;
  std::size_t got = reader_.Read(buffer->data + fill, want);
  bool atEnd = got < want;
  memory_.Progress(bytesRead_ += got);
  auto* raw = reinterpret_cast<char*>(buffer->data + convertFrom);
  TextPieces::Result piece = pieces_.Convert(raw, fill + got - convertFrom, atEnd);
  lastEnd_ = convertFrom + piece.converted;
  lastRawEnd_ = lastEnd_ + piece.tail;
  return {buffer, lastEnd_, atEnd, 0};
}

void PieceReader::RunAhead() {
  std::size_t leftOff = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (count_ == kWindow) {
        readerWaits_ = true;
        changed_.wait(lock, [this] { return count_ <= kWakeReader || stopping_; });
        readerWaits_ = false;
      }
      if (stopping_) break;
    }
    // Near the end of the budget the rest is read in step with the cutting (see the header).
    if (!budget_.AtLeast(aheadFloor_)) break;
    RawPiece piece = Read(leftOff);
    bool more = piece.buffer && !piece.atEnd;
    if (more) piece.leftOff = leftOff = UnfinishedLineSlot(piece.buffer->data, piece.end);
    std::lock_guard lock(mutex_);
    window_[(head_ + count_) % kWindow] = piece;
    ++count_;
    if (!more) threadDone_ = true;
    if (cutterWaits_ && (count_ >= kWakeCutter || !more)) changed_.notify_all();
    if (!more) return;
  }
  std::lock_guard lock(mutex_);
  threadDone_ = true;
  if (cutterWaits_) changed_.notify_all();
}

bool PieceReader::TakeReadAhead(RawPiece& piece) {
  if (!thread_.joinable()) return false;
  std::unique_lock lock(mutex_);
  while (count_ == 0 && !threadDone_) {
    // Rather than wait, the pages the reading will fill next are made ready here.
    lock.unlock();
    bool prepared = memory_.PrepareSome();
    lock.lock();
    if (prepared) continue;
    cutterWaits_ = true;
    changed_.wait(lock, [this] { return count_ > 0 || threadDone_; });
    cutterWaits_ = false;
  }
  if (count_ == 0) {
    // The thread has stopped reading ahead: the rest is read on this thread.
    lock.unlock();
    thread_.join();
    return false;
  }
  piece = window_[head_];
  head_ = (head_ + 1) % kWindow;
  --count_;
  if (readerWaits_ && count_ <= kWakeReader) changed_.notify_all();
  return true;
}

RawPiece PieceReader::Next(std::size_t leftOff) {
  RawPiece piece;
  if (!TakeReadAhead(piece)) return Read(leftOff);
  // The piece was read behind the unfinished line as found from the last piece's end.
  assert(leftOff == readAheadFrom_);
  readAheadFrom_ = piece.leftOff;
  return piece;
}

}  // namespace sivo
