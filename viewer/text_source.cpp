/*
 * Gives readers the bytes of a text at any offset, from a file, from a string in memory or from a
 * stream that is still arriving. For a stream, a detached thread runs Shared::Run, which gets
 * space from Room, fills it and then raises size; ReadAt copies only below size. The mutex in
 * Shared guards this state, and shared ownership keeps it alive for whichever of source and thread
 * ends last.
 */
#include "viewer/text_source.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>
#include <vector>

namespace sivo {

bool FileSource::Open(std::string_view name) { return file_.OpenRead(name) && file_.Size() >= 0; }

// A negative size from the file becomes 0, since the cast would turn it into a huge length.
std::uint64_t FileSource::Size() const {
  std::int64_t size = file_.Size();
  return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

std::size_t BytesSource::ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const {
  std::lock_guard lock(mutex_);
  // Also keeps the subtraction below from wrapping when the text was truncated below the offset.
  if (offset >= bytes_.size()) return 0;
  std::size_t n = std::min<std::size_t>(count, bytes_.size() - offset);
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

std::uint64_t BytesSource::Size() const {
  std::lock_guard lock(mutex_);
  return bytes_.size();
}

void BytesSource::Append(std::string_view more) {
  std::lock_guard lock(mutex_);
  bytes_.append(more);
}

void BytesSource::Truncate(std::size_t size) {
  std::lock_guard lock(mutex_);
  if (size < bytes_.size()) bytes_.resize(size);
}

struct StreamSource::Shared {
  mutable std::mutex mutex;
  mutable std::condition_variable more;
  std::vector<std::unique_ptr<char[]>> pieces;
  std::uint64_t size = 0, dropped = 0, budget = 0;
  std::size_t pieceBytes = 0;
  bool ended = false, cut = false, stop = false;
  ByteReader* reader = nullptr;
  std::unique_ptr<ByteReader> owned;

  // Where the next bytes go; null once the budget holds no further piece (or the reading stops).
  char* Room(std::size_t& room) {
    std::lock_guard lock(mutex);
    if (stop) return nullptr;
    const std::size_t used = static_cast<std::size_t>(size % pieceBytes);
    // A new piece is due only when those held are full: with pieces of 4 bytes, size 8 and two
    // pieces. After an interrupted read a third piece is already there, so it is used again and
    // not charged twice.
    if (used == 0 && size / pieceBytes == pieces.size()) {
      if (budget < pieceBytes) {
        cut = true;
        return nullptr;
      }
      auto piece = std::unique_ptr<char[]>(new (std::nothrow) char[pieceBytes]);
      if (!piece) {
        cut = true;
        return nullptr;
      }
      budget -= pieceBytes;
      pieces.push_back(std::move(piece));
    }
    room = pieceBytes - used;
    return pieces.back().get() + used;
  }

  void Run() {
    for (;;) {
      std::size_t room = 0;
      char* at = Room(room);
      if (!at) break;
      // Read without the lock, as this may block for long and readers must go on meanwhile. The
      // bytes land at or beyond size, where ReadAt does not look.
      long n = reader->ReadSome(at, room);
      if (n < 0 && errno == EINTR) continue;
      std::lock_guard lock(mutex);
      // A woken waiter needs the mutex to test its condition, so it sees the size or ended set
      // below.
      more.notify_all();
      if (n <= 0) {
        ended = true;
        return;
      }
      size += static_cast<std::uint64_t>(n);
    }
    // Room sets cut without waking anyone; waiters must hear of it before the next read, which may
    // block.
    more.notify_all();
    // Cut: one more read says that more came than is kept.
    {
      std::lock_guard lock(mutex);
      if (!cut || stop) return;
    }
    char scratch[4096];
    long n = reader->ReadSome(scratch, sizeof scratch);
    std::lock_guard lock(mutex);
    if (n > 0) dropped += static_cast<std::uint64_t>(n);
  }
};

StreamSource::StreamSource(ByteReader& reader, std::unique_ptr<ByteReader> owned, std::uint64_t budget,
                           std::size_t pieceBytes)
    : shared_(std::make_shared<Shared>()) {
  shared_->reader = &reader;
  shared_->owned = std::move(owned);
  shared_->budget = budget;
  shared_->pieceBytes = pieceBytes;
  std::thread([shared = shared_] { shared->Run(); }).detach();
}

// Does not join the thread, because a read waiting on a silent pipe would hold up the destructor.
// The thread finds stop at its next call of Room.
StreamSource::~StreamSource() {
  std::lock_guard lock(shared_->mutex);
  shared_->stop = true;
}

std::size_t StreamSource::ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const {
  std::lock_guard lock(shared_->mutex);
  const Shared& s = *shared_;
  if (offset >= s.size) return 0;
  std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, s.size - offset));
  auto* out = static_cast<char*>(buffer);
  // Copies piece by piece: with pieces of 4 bytes, 6 bytes from offset 3 are taken as 1, 4 and 1.
  for (std::size_t done = 0; done < n;) {
    const std::uint64_t at = offset + done;
    const std::size_t within = static_cast<std::size_t>(at % s.pieceBytes);
    const std::size_t take = std::min(n - done, s.pieceBytes - within);
    std::memcpy(out + done, s.pieces[static_cast<std::size_t>(at / s.pieceBytes)].get() + within, take);
    done += take;
  }
  return n;
}

void StreamSource::WaitForMore(std::uint64_t size) const {
  constexpr auto kLongest = std::chrono::milliseconds(5);
  std::unique_lock lock(shared_->mutex);
  shared_->more.wait_for(lock, kLongest, [&] { return shared_->size > size || shared_->ended || shared_->cut; });
}

std::uint64_t StreamSource::Size() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->size;
}

// A cut counts as an end too, since size no longer grows after it.
bool StreamSource::Ended() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->ended || shared_->cut;
}

bool StreamSource::Cut() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->cut;
}

std::uint64_t StreamSource::Came() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->size + shared_->dropped;
}

}  // namespace sivo
