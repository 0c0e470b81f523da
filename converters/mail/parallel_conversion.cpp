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
// The writer's calls: large, yet a quarter of a stretch (a megabyte a call made the kernel clear
// larger pages of the file's cache, at times at several times the cost).
constexpr std::size_t kWritePiece = std::size_t{1} << 18;
// Finished stretches that may wait for the writer, per converting thread.
constexpr std::size_t kSlotsPerThread = 2;
}  // namespace

ParallelConversion::ParallelConversion(std::string_view folder, ByteSink sink, unsigned threads,
                                       std::size_t stretch)
    : folder_(folder), sink_(std::move(sink)), stretchSize_(stretch == 0 ? 1 : stretch), rest_(folder) {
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

std::size_t ParallelConversion::doneWith() const {
  std::lock_guard lock(mutex_);
  return doneWith_;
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
  Stretch stretch{rest_.substr(0, n), taken_++, 0};
  rest_.remove_prefix(n);
  stretch.end = folder_.size() - rest_.size();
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
  slot.end = stretch.end;
  {
    std::lock_guard lock(mutex_);
    slot.ready = true;
  }
  ready_.notify_one();
}

// Writes the stretch next in turn, which is ready; the lock is let go during the write. After a
// failure the rest is dropped, but still counted as written, so that every helper can finish.
void ParallelConversion::WriteNext(std::unique_lock<std::mutex>& lock) {
  Slot& slot = *slots_[written_ % slots_.size()];
  const bool write = !failed_;
  lock.unlock();
  bool ok = true;
  for (std::string_view part : {std::string_view(slot.overflow), slot.buffer.Buffered()}) {
    for (; write && ok && !part.empty(); part.remove_prefix(std::min(part.size(), kWritePiece)))
      ok = sink_(part.substr(0, kWritePiece));
  }
  lock.lock();
  if (!ok) failed_ = true;
  letters_ += slot.letters;
  doneWith_ = slot.end;  // written in order: all before it is converted
  slot.ready = false;
  ++written_;
  lock.unlock();
  slotFree_.notify_all();
  lock.lock();
}

bool ParallelConversion::Step() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (written_ < taken_ && slots_[written_ % slots_.size()]->ready) {
      WriteNext(lock);
      return true;
    }
    if (CanTake()) {
      Stretch stretch = TakeLocked();
      lock.unlock();
      Convert(stretch);
      return true;
    }
    // All written, and nothing left to take (or a failure stops the run).
    if (written_ == taken_ && (rest_.empty() || failed_ || stopping_)) return false;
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
