#include "viewer/line_index.h"

#include <algorithm>

namespace sivo {

namespace {
std::uint64_t EntryBytes(const Stretch& s) { return s.entries.size() * sizeof(std::uint64_t) + sizeof(Stretch); }
}  // namespace

bool LineIndex::Append(Stretch stretch) {
  std::lock_guard lock(mutex_);
  if (stretch.count == 0) {
    if (stretch.textEnded) textEnded_ = true;
    return true;
  }
  const std::uint64_t bytes = EntryBytes(stretch);
  if (memory_ + bytes > budget_ || lines_ + stretch.count > kMostLines) return false;
  memory_ += bytes;
  bases_.push_back(lines_);
  lines_ += stretch.count;
  next_ = stretch.provisional ? stretch.firstProvisional : stretch.next;
  textEnded_ = stretch.textEnded;
  stretches_.push_back(std::move(stretch));
  return true;
}

void LineIndex::DropProvisional() {
  std::lock_guard lock(mutex_);
  if (stretches_.empty()) return;
  Stretch& last = stretches_.back();
  if (last.provisional == 0) return;
  last.count -= last.provisional;
  lines_ -= last.provisional;
  last.next = last.firstProvisional;
  last.provisional = 0;
  last.entries.resize(static_cast<std::size_t>((last.count + kLinesPerEntry - 1) / kLinesPerEntry));
  if (last.count == 0) {
    memory_ -= EntryBytes(last);
    stretches_.pop_back();
    bases_.pop_back();
  }
}

std::int64_t LineIndex::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::int64_t LineIndex::confirmedLines() const {
  std::lock_guard lock(mutex_);
  return stretches_.empty() ? 0 : lines_ - stretches_.back().provisional;
}

std::uint64_t LineIndex::next() const {
  std::lock_guard lock(mutex_);
  return next_;
}

bool LineIndex::textEnded() const {
  std::lock_guard lock(mutex_);
  return textEnded_;
}

std::uint64_t LineIndex::memory() const {
  std::lock_guard lock(mutex_);
  return memory_;
}

LineSpot LineIndex::Find(std::int64_t n) const {
  std::lock_guard lock(mutex_);
  auto it = std::upper_bound(bases_.begin(), bases_.end(), n);
  const std::size_t k = static_cast<std::size_t>(it - bases_.begin()) - 1;
  const std::int64_t local = n - bases_[k];
  const Stretch& s = stretches_[k];
  return {s.entries[static_cast<std::size_t>(local / kLinesPerEntry)], local % kLinesPerEntry};
}

}  // namespace sivo
