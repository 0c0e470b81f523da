#include "converters/mail/parallel_conversion.h"

#include <algorithm>
#include <cstring>

#include "converters/mail/folder_converter.h"

namespace quernel {

namespace {
// A slot's buffer holds a stretch and a quarter: the output of ordinary mail (a CR added to each
// line, a separator in front of each letter) fits, and nothing is copied between converting and
// writing; what does not fit goes on through the slot's overflow.
constexpr std::size_t kSlotNumerator = 5, kSlotDenominator = 4;
// Finished stretches that may wait for the writer, per converting thread.
constexpr std::size_t kSlotsPerThread = 2;
}  // namespace

ParallelConversion::ParallelConversion(std::string_view folder, GatherSink sink, unsigned threads,
                                       std::size_t stretch, std::size_t writePiece,
                                       std::function<void(std::string_view)> converted)
    : folder_(folder),
      sink_(std::move(sink)),
      stretchSize_(stretch == 0 ? 1 : stretch),
      writePiece_(writePiece == 0 ? 1 : writePiece),
      converted_(std::move(converted)),
      rest_(folder) {
  // A stretch is at least stretchSize_ long but for the last, so no more threads can have one.
  const std::size_t stretches = folder.size() / stretchSize_ + 1;
  const std::size_t helpers = std::min<std::size_t>(threads == 0 ? 0 : threads - 1, stretches - 1);
  const std::size_t pages = (kSlotNumerator * stretchSize_ / kSlotDenominator + pc::kPageSize - 1) / pc::kPageSize + 4;
  const std::size_t capacity = pages * pc::kPageSize;
  for (std::size_t i = 0; i < kSlotsPerThread * (helpers + 1); ++i) slots_.push_back(std::make_unique<Slot>(capacity));
  for (std::size_t i = 0; i < helpers; ++i) helpers_.emplace_back([this] { Help(); });
}

ParallelConversion::Slot::Slot(std::size_t capacity)
    : buffer([this](std::string_view b) { overflow.append(b); return true; }, capacity) {}

ParallelConversion::~ParallelConversion() { Stop(); }

void ParallelConversion::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  slotFree_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
  helpers_.clear();
}

std::uint64_t ParallelConversion::letters() const {
  std::lock_guard lock(mutex_);
  return letters_;
}

bool ParallelConversion::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

bool ParallelConversion::CanTake() const {
  return !rest_.empty() && !stopping_ && !failed_ && taken_ < written_ + slots_.size();
}

// The next stretch: from where the last one ended to just after the first LF at or past the
// stretch size (or to the end of the folder).
ParallelConversion::Stretch ParallelConversion::TakeLocked() {
  std::size_t n = rest_.size();
  if (stretchSize_ < rest_.size()) {
    const void* lf = std::memchr(rest_.data() + stretchSize_, '\n', rest_.size() - stretchSize_);
    if (lf != nullptr) n = static_cast<std::size_t>(static_cast<const char*>(lf) - rest_.data()) + 1;
  }
  Stretch stretch{rest_.substr(0, n), taken_++};
  rest_.remove_prefix(n);
  return stretch;
}

// The slot is the converting thread's alone until it is marked ready.
void ParallelConversion::Convert(const Stretch& stretch) {
  Slot& slot = *slots_[stretch.index % slots_.size()];
  slot.overflow.clear();
  slot.buffer.Drop();
  FolderConverter converter(slot.buffer, nullptr);
  converter.Feed(stretch.bytes);
  converter.FinishLines();
  slot.letters = converter.letters();
  if (converted_) converted_(stretch.bytes);
  {
    std::lock_guard lock(mutex_);
    slot.ready = true;
  }
  ready_.notify_one();
}

// Hands the stretch next in turn, which is ready, to the writer and writes the whole pieces there
// are; the lock is let go during the writes. After a failure the rest is dropped, but still
// counted as written, so that every helper can finish.
void ParallelConversion::WriteNext(std::unique_lock<std::mutex>& lock) {
  const std::uint64_t index = handed_++;
  Slot& slot = *slots_[index % slots_.size()];
  const bool write = !failed_;
  lock.unlock();
  for (std::string_view part : {std::string_view(slot.overflow), slot.buffer.Buffered()}) {
    if (part.empty()) continue;
    unwritten_.push_back({part, index});
    unwrittenBytes_ += part.size();
  }
  const bool ok = !write || WritePieces(false);
  lock.lock();
  if (!ok) failed_ = true;
  letters_ += slot.letters;
  FreeWritten(lock);
}

bool ParallelConversion::WritePieces(bool all) {
  std::size_t first = 0;  // unwritten_[first] is the first part not yet written whole
  while (unwrittenBytes_ >= writePiece_ || (all && unwrittenBytes_ > 0)) {
    parts_.clear();
    for (std::size_t left = std::min(writePiece_, unwrittenBytes_); left > 0;) {
      std::string_view& part = unwritten_[first].bytes;
      const std::size_t n = std::min(left, part.size());
      parts_.push_back(part.substr(0, n));
      part.remove_prefix(n);
      left -= n;
      unwrittenBytes_ -= n;
      if (part.empty()) ++first;
    }
    if (!sink_(parts_)) return false;  // what is left is dropped once the failure is known
  }
  unwritten_.erase(unwritten_.begin(), unwritten_.begin() + static_cast<std::ptrdiff_t>(first));
  return true;
}

void ParallelConversion::WriteRest(std::unique_lock<std::mutex>& lock) {
  const bool write = !failed_;
  lock.unlock();
  const bool ok = !write || WritePieces(true);
  lock.lock();
  if (!ok) failed_ = true;
  FreeWritten(lock);
}

void ParallelConversion::FreeWritten(std::unique_lock<std::mutex>& lock) {
  if (failed_) {  // nothing more is written: all handed over is done with
    unwritten_.clear();
    unwrittenBytes_ = 0;
  }
  const std::uint64_t upTo = unwritten_.empty() ? handed_ : unwritten_.front().slot;
  if (upTo == written_) return;
  for (; written_ < upTo; ++written_) slots_[written_ % slots_.size()]->ready = false;
  lock.unlock();
  slotFree_.notify_all();
  lock.lock();
}

bool ParallelConversion::Step() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (handed_ < taken_ && slots_[handed_ % slots_.size()]->ready) {
      WriteNext(lock);
      return true;
    }
    if (CanTake()) {
      Stretch stretch = TakeLocked();
      lock.unlock();
      Convert(stretch);
      return true;
    }
    if (handed_ == taken_) {
      // Every slot taken is with the writer: at the end, or when small stretches have filled the
      // ring without making up a piece, what is unwritten goes out now.
      if (!unwritten_.empty()) {
        WriteRest(lock);
        return true;
      }
      if (rest_.empty() || failed_ || stopping_) return false;
    }
    ready_.wait(lock);
  }
}

void ParallelConversion::Help() {
  std::unique_lock lock(mutex_);
  for (;;) {
    slotFree_.wait(lock, [this] { return CanTake() || rest_.empty() || stopping_ || failed_; });
    if (!CanTake()) return;
    Stretch stretch = TakeLocked();
    lock.unlock();
    Convert(stretch);
    lock.lock();
  }
}

void ParallelConversion::Finish() {
  while (Step()) {
  }
}

}  // namespace quernel
