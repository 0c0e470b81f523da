#include "viewer/line_cutter.h"

#include <array>
#include <cstring>

#include "viewer/line_ends.h"
#include "viewer/loaders.h"

namespace sivo {

namespace {

constexpr std::size_t kPieceLine = kBlockreadLineChars;

bool EndsLine(std::uint8_t c) { return c == '\r' || c == '\n'; }

// The line ends of a piece in order, found a few KB at a time into a list of the caller's, so that
// the bytes are still at hand when their lines are cut. (The list is apart from the cursors, which
// can then stay in registers while the cutting writes bytes.)
class LineEnds {
public:
  static constexpr std::size_t kRun = 4096;
  using List = std::array<std::uint16_t, kRun + kLineEndsSlack>;

  LineEnds(const std::uint8_t* data, std::size_t end, List& list)
      : data_(data), end_(end), list_(list.data()), next_(list_), found_(list_) {}

  // The first line end at or after p (p never goes back); end when there is none.
  std::size_t From(std::size_t p) {
    for (;;) {
      while (next_ < found_ && *next_ < p) ++next_;
      if (next_ < found_) return *next_;
      // Nothing found before p matters any more: the search goes on from there.
      std::size_t from = p > scanned_ ? p : scanned_;
      if (from >= end_) return end_;
      scanned_ = from + kRun < end_ ? from + kRun : end_;
      next_ = list_;
      found_ = list_ + FindLineEnds(data_, from, scanned_, list_);
    }
  }

private:
  const std::uint8_t* data_;
  std::size_t end_;
  std::size_t scanned_ = 0;
  std::uint16_t* list_;
  const std::uint16_t* next_;
  const std::uint16_t* found_;
};

}  // namespace

const std::uint8_t* LineCutter::CopyOut(const std::uint8_t* chars) {
  std::uint8_t* copy = arena_.Take(kPieceLine + 1);
  if (!copy) return nullptr;
  copy[0] = static_cast<std::uint8_t>(kPieceLine);
  std::memcpy(copy + 1, chars, kPieceLine);
  return copy;
}

std::size_t LineCutter::Cut(std::uint8_t* data, std::size_t slot, std::size_t end, bool final) {
  LineEnds::List list;
  LineEnds ends(data, end, list);
  SlotWriter::Run run = slots_.Free();
  std::size_t leftOff = end;
  while (run.next) {
    std::size_t first = slot + 1;
    std::size_t at = ends.From(first);
    if (at < end && at - first < kPieceLine) {
      std::size_t next = at;
      if (data[at] == '\r') {
        if (at + 1 < end) {
          next = data[at + 1] == '\n' ? at + 1 : at;
        } else if (!final) {
          leftOff = slot;  // an LF may follow in the next piece
          break;
        }
      }
      data[slot] = static_cast<std::uint8_t>(at - first);
      Store(run, data + slot);
      slot = next;
      continue;
    }
    if (end - first >= kPieceLine) {
      // The line goes on after its 160th character: that piece is copied out, and the byte of
      // its last character becomes the continuation's length byte.
      const std::uint8_t* copy = CopyOut(data + first);
      if (!copy) {
        slots_.Stop();
        break;
      }
      Store(run, copy);
      slot = first + kPieceLine - 1;
      continue;
    }
    if (!final) {
      leftOff = slot;
    } else if (end > first) {
      data[slot] = static_cast<std::uint8_t>(end - first);
      Store(run, data + slot);
    }
    break;
  }
  if (run.next) slots_.Filled(run);
  return leftOff;
}

// Every line end's last byte (the LF of a CR LF pair, else the CR or LF itself) is the slot of the
// line after it, and a line of 160 or more characters goes on 160 bytes further. A CR in the
// piece's last byte does not end its line yet: that line is carried with it.
std::size_t UnfinishedLineSlot(const std::uint8_t* data, std::size_t end) {
  std::size_t limit = end;
  if (end >= 2 && data[end - 1] == '\r') --limit;
  std::size_t slot = limit - 1;
  while (slot > 0 && !EndsLine(data[slot])) --slot;
  return slot + (limit - slot - 1) / kPieceLine * kPieceLine;
}

}  // namespace sivo
