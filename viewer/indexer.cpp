#include "viewer/indexer.h"

#include <algorithm>

#include "viewer/loaders.h"

namespace sivo {

namespace {
// Lines near the data's end may change when more comes: a CR whose LF may follow, a UTF-8
// character not finished yet.
constexpr std::uint64_t kUnsettledBytes = 4;
constexpr std::int64_t kStopLook = 1 << 16;  // lines between looks at a stop
constexpr std::int64_t kHoleLook = 1 << 12;  // lines between looks for a hole of the file
}  // namespace

Indexer::Indexer(const TextSource& source, ReadMode mode, EncodingJudge& judge, LineIndex& index, Settings settings)
    : source_(source), mode_(mode), judge_(judge), index_(index), settings_(settings), held_(settings.held) {}

Indexer::~Indexer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stopNow_ = true;
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void Indexer::Start(std::uint64_t dataEnd) {
  std::lock_guard lock(mutex_);
  if (cut_ || published_ < stretches_) return;
  index_.DropProvisional();
  jobStart_ = index_.next();
  jobEnd_ = dataEnd;
  if (jobStart_ >= jobEnd_ || index_.textEnded()) {
    jobEnd_ = jobStart_ > jobEnd_ ? jobStart_ : jobEnd_;
    stretches_ = nextStretch_ = published_ = 0;
    return;
  }
  stretches_ = static_cast<std::size_t>((jobEnd_ - jobStart_ + settings_.stretchBytes - 1) / settings_.stretchBytes);
  nextStretch_ = published_ = 0;
  ++job_;
  results_.assign(stretches_, std::nullopt);
  if (!held_ && stretches_ == 1 && jobEnd_ - jobStart_ <= kAtOnceBytes) {
    // A short text is indexed at once on the caller's thread, quicker than a thread could start.
    nextStretch_ = stretches_;
    results_[0] = IndexStretch(0, jobStart_, jobEnd_, jobEnd_);
    Publish();
    return;
  }
  // Threads are started as the jobs need them: a short text costs none of their start-up.
  const std::size_t wanted = std::min<std::size_t>(settings_.threads ? settings_.threads : 1, stretches_);
  while (threads_.size() < wanted) threads_.emplace_back([this] { Work(); });
  wake_.notify_all();
}

bool Indexer::busy() const {
  std::lock_guard lock(mutex_);
  return published_ < stretches_;
}

void Indexer::Wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return published_ >= stretches_ || stopping_; });
}

void Indexer::Release() {
  std::lock_guard lock(mutex_);
  held_ = false;
  wake_.notify_all();
}

bool Indexer::cut() const {
  std::lock_guard lock(mutex_);
  return cut_;
}

std::uint64_t Indexer::dataEnd() const {
  std::lock_guard lock(mutex_);
  return jobEnd_;
}

void Indexer::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || (!held_ && nextStretch_ < stretches_); });
    if (stopping_) return;
    const std::size_t k = nextStretch_++;
    const std::uint64_t job = job_;
    const std::uint64_t from = jobStart_ + k * settings_.stretchBytes;
    const std::uint64_t dataEnd = jobEnd_;
    const std::uint64_t until = std::min(from + settings_.stretchBytes, dataEnd);
    lock.unlock();
    Stretch s = IndexStretch(k, from, until, dataEnd);
    lock.lock();
    if (job == job_ && k < results_.size()) {
      results_[k] = std::move(s);
      Publish();
    }
  }
}

void Indexer::Publish() {
  while (published_ < stretches_ && results_[published_]) {
    Stretch& s = *results_[published_];
    const bool ended = s.textEnded;
    if (!index_.Append(std::move(s))) cut_ = true;
    results_[published_].reset();
    ++published_;
    if (cut_ || ended) {
      // Nothing after this stretch belongs to the index: the job ends here.
      nextStretch_ = stretches_;
      published_ = stretches_;
    }
  }
  if (published_ >= stretches_) done_.notify_all();
}

// The lines that begin in [from, until): the first stretch of a job begins at a line the index
// stands at, the others at the first line start in them; a stretch's last line may end beyond it.
Stretch Indexer::IndexStretch(std::size_t k, std::uint64_t from, std::uint64_t until, std::uint64_t dataEnd) {
  Stretch s;
  const std::uint64_t start = k == 0 ? from : FirstLineStart(source_, from, until, dataEnd);
  s.next = start;
  if (start >= until) return s;
  PieceCursor cursor(source_, mode_, judge_, start, dataEnd, settings_.cursorBytes);
  RawLine line;
  for (;;) {
    const std::uint64_t at = cursor.offset();
    if (cursor.atLineStart() && at >= until) break;
    if ((s.count & (kStopLook - 1)) == 0 && stopNow_.load(std::memory_order_relaxed)) break;
    if ((s.count & (kHoleLook - 1)) == 0) {
      // Lines through a hole of the file: their entries are where each 256th of them begins.
      const std::int64_t skipped = std::min(cursor.SkipHole(), kMostLines - s.count);
      for (std::int64_t i = (kLinesPerEntry - s.count % kLinesPerEntry) % kLinesPerEntry; i < skipped; i += kLinesPerEntry)
        s.entries.push_back(at + static_cast<std::uint64_t>(i) * kBlockreadLineChars);
      s.count += skipped;
      if (skipped > 0) continue;
    }
    if (!cursor.Next(line)) break;
    if (s.count % kLinesPerEntry == 0) s.entries.push_back(at);
    if (line.next + kUnsettledBytes > dataEnd) {
      if (s.provisional == 0) s.firstProvisional = at;
      ++s.provisional;
    }
    ++s.count;
    if (s.count >= kMostLines) break;
  }
  s.next = cursor.offset();
  s.textEnded = cursor.ctrlZ();
  return s;
}

}  // namespace sivo
