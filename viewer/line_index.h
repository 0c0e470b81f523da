#pragma once
// Where the lines of a text on its file begin, kept sparse: for every 256th line its offset, the
// lines between found by cutting from there (piece_cursor.h). The text is indexed in stretches,
// each the lines that begin in one part of the file, found on the spare processors in any order
// and published in text order; a line number is found by a binary search over the stretches.
//
// The lines near the end of what has been read may still change when more comes (a line without
// its line end yet, a CR whose LF may follow): they count as lines but are provisional, and are
// cut again from the first of them when the text grows.
#include <cstdint>
#include <mutex>
#include <vector>

namespace sivo {

inline constexpr std::int64_t kLinesPerEntry = 256;
// Line numbers are 32-bit: an index stops here.
inline constexpr std::int64_t kMostLines = 0x7FFFFFFF;

struct Stretch {
  std::vector<std::uint64_t> entries;  // offset of local line 0, 256, 512, ...
  std::int64_t count = 0;              // lines that begin in it
  std::int64_t provisional = 0;        // the last lines of the count that may still change
  std::uint64_t firstProvisional = 0;  // where the first of them begins
  std::uint64_t next = 0;              // where the line after the stretch begins
  bool textEnded = false;              // a Ctrl-Z ended the text in it
};

// Where a line begins: the offset of an entry and the lines to cut from there to reach it.
struct LineSpot {
  std::uint64_t offset;
  std::int64_t skip;
};

class LineIndex {
public:
  explicit LineIndex(std::uint64_t memoryBudget) : budget_(memoryBudget) {}
  // Where the first line begins; before any stretch.
  void SetStart(std::uint64_t textStart) {
    std::lock_guard lock(mutex_);
    next_ = textStart;
  }

  // Appends the next stretch in text order; false when its entries are not all in the memory
  // budget or the line count would pass kMostLines: the index is cut there, after the part that
  // fits (up to an entry).
  bool Append(Stretch stretch);
  // Drops the provisional lines before the text is indexed on from the first of them.
  void DropProvisional();
  std::int64_t lines() const;
  std::int64_t confirmedLines() const;
  // Where the next stretch must begin (after the last confirmed line).
  std::uint64_t next() const;
  bool textEnded() const;
  // n below lines().
  LineSpot Find(std::int64_t n) const;
  // Bytes the entries take.
  std::uint64_t memory() const;

private:
  mutable std::mutex mutex_;
  std::vector<Stretch> stretches_;
  std::vector<std::int64_t> bases_;  // the first line of each stretch
  std::int64_t lines_ = 0;
  std::uint64_t next_ = 0;
  std::uint64_t budget_;
  std::uint64_t memory_ = 0;
  bool textEnded_ = false;
};

}  // namespace sivo
