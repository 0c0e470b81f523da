/*
 * Maps line numbers to file offsets within a memory budget. Append takes stretches in text order
 * and moves next_ to where the following one must begin. Provisional lines are counted at once, so
 * DropProvisional has to run before the text is indexed on. Find turns a number into an offset and
 * a remainder to cut. Each method holds the one mutex for its whole run.
 */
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
  // What does not fit is left off at an entry, whose offset is where the index then ends.
  std::int64_t fit = stretch.count;
  // Compared before subtracting because the numbers are unsigned: with the budget used up, the
  // difference would wrap to a huge room.
  const std::uint64_t room = budget_ > memory_ + sizeof(Stretch) ? budget_ - memory_ - sizeof(Stretch) : 0;
  const std::uint64_t entries = room / sizeof(std::uint64_t);
  // Only a small entry count can limit fit; testing that first keeps the product below from
  // overflowing under a huge budget.
  if (entries < static_cast<std::uint64_t>(kMostLines / kLinesPerEntry + 1))
    fit = std::min<std::int64_t>(fit, static_cast<std::int64_t>(entries) * kLinesPerEntry);
  fit = std::min(fit, kMostLines - lines_);
  const bool whole = fit == stretch.count;
  if (!whole) {
    // With 1000 lines (entries for 0, 256, 512, 768) and room for two entries, fit is 512: three
    // entries are kept, the third becomes next, and popping it leaves two.
    fit -= fit % kLinesPerEntry;
    stretch.entries.resize(static_cast<std::size_t>(fit / kLinesPerEntry) + 1);
    stretch.next = stretch.entries.back();
    stretch.entries.pop_back();
    stretch.count = fit;
    stretch.provisional = 0;
    stretch.textEnded = false;
    next_ = stretch.next;
    if (fit == 0) return false;
  }
  memory_ += EntryBytes(stretch);
  bases_.push_back(lines_);
  lines_ += stretch.count;
  // Points at the first provisional line although lines_ already counts it; appending on without
  // DropProvisional would count those lines twice.
  next_ = stretch.provisional ? stretch.firstProvisional : stretch.next;
  textEnded_ = stretch.textEnded;
  stretches_.push_back(std::move(stretch));
  return whole;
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
  // Rounded up, as a partly filled group still needs its entry: 600 lines less 100 provisional
  // leave 500, so two entries. next_ stays, since Append already set it to firstProvisional.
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
  // A line past the index (asked for by a block made from an earlier look at it, before lines at
  // its end were dropped to be cut again) is reached by cutting on from the last entry.
  if (stretches_.empty()) return {next_, n};
  auto it = std::upper_bound(bases_.begin(), bases_.end(), n);
  const std::size_t k = it == bases_.begin() ? 0 : static_cast<std::size_t>(it - bases_.begin()) - 1;
  const std::int64_t local = std::max<std::int64_t>(n - bases_[k], 0);
  const Stretch& s = stretches_[k];
  const std::size_t entry = std::min(static_cast<std::size_t>(local / kLinesPerEntry), s.entries.size() - 1);
  return {s.entries[entry], local - static_cast<std::int64_t>(entry) * kLinesPerEntry};
}

}  // namespace sivo
