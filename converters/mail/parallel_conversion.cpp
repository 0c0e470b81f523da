#include "converters/mail/parallel_conversion.h"

#include <cstring>

#include "converters/mail/folder_converter.h"
#include "converters/mail/output_buffer.h"

namespace quernel {

namespace {
// The converter's own buffer in front of a stretch's output: small, so it stays in the cache.
constexpr std::size_t kBufferSize = std::size_t{1} << 16;
}  // namespace

ParallelConversion::ParallelConversion(std::string_view folder, PlacedSink sink, unsigned threads,
                                       std::size_t stretch, SinkOrder order)
    : folder_(folder),
      rest_(folder),
      sink_(std::move(sink)),
      stretchSize_(stretch == 0 ? 1 : stretch),
      order_(order) {
  for (unsigned i = 1; i < threads; ++i) helpers_.emplace_back([this] { Help(); });
}

ParallelConversion::~ParallelConversion() { Stop(); }

void ParallelConversion::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  for (std::thread& helper : helpers_) helper.join();
  helpers_.clear();
}

// The next stretch: from where the last one ended to just after the first LF at or past the
// stretch size (or to the end of the folder).
bool ParallelConversion::Take(Stretch& stretch) {
  std::lock_guard lock(mutex_);
  if (rest_.empty() || stopping_ || failed_) return false;
  std::size_t n = rest_.size();
  if (stretchSize_ < rest_.size()) {
    const void* lf = std::memchr(rest_.data() + stretchSize_, '\n', rest_.size() - stretchSize_);
    if (lf != nullptr) n = static_cast<std::size_t>(static_cast<const char*>(lf) - rest_.data()) + 1;
  }
  stretch.bytes = rest_.substr(0, n);
  stretch.index = taken_++;
  rest_.remove_prefix(n);
  stretch.end = folder_.size() - rest_.size();
  return true;
}

void ParallelConversion::Convert(const Stretch& stretch, std::string& out) {
  out.clear();
  std::uint64_t letters;
  {
    OutputBuffer buffer([&out](std::string_view b) { out.append(b); return true; }, kBufferSize);
    FolderConverter converter(buffer, nullptr);
    converter.Feed(stretch.bytes);
    converter.Finish();
    letters = converter.letters();
  }
  // Its place comes when every stretch before it has one.
  std::uint64_t offset;
  {
    std::unique_lock lock(mutex_);
    placed_.wait(lock, [&] { return placedCount_ == stretch.index; });
    offset = nextOffset_;
    nextOffset_ += out.size();
    ++placedCount_;
    letters_.fetch_add(letters, std::memory_order_relaxed);
    doneWith_.store(stretch.end, std::memory_order_relaxed);  // placed in order: all before is converted
  }
  placed_.notify_all();
  if (order_ == SinkOrder::InOrder) {
    // A stream takes its bytes in turn: this stretch is written once every one before it is.
    std::unique_lock lock(mutex_);
    placed_.wait(lock, [&] { return written_ == stretch.index; });
  }
  bool ok = out.empty() || sink_(out, offset);
  {
    std::lock_guard lock(mutex_);
    if (!ok) failed_ = true;
    ++written_;
  }
  placed_.notify_all();
}

bool ParallelConversion::Step() {
  Stretch stretch;
  if (!Take(stretch)) return false;
  Convert(stretch, out_);
  return true;
}

void ParallelConversion::Help() {
  std::string out;
  for (Stretch stretch; Take(stretch);) Convert(stretch, out);
}

void ParallelConversion::Finish() {
  while (Step()) {
  }
  std::unique_lock lock(mutex_);
  placed_.wait(lock, [&] { return written_ == taken_; });
}

}  // namespace quernel
