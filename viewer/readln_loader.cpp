#include <cstring>
#include <vector>

#include "viewer/loaders.h"

namespace sivo {

namespace {

// One line being assembled across reads: its first 255 characters, the rest skipped.
struct PendingLine {
  std::uint8_t chars[kMaxLineChars];
  std::size_t length = 0;
  bool started = false;

  void Append(const char* p, std::size_t n) {
    started = true;
    std::size_t room = kMaxLineChars - length;
    std::size_t take = n < room ? n : room;
    std::memcpy(chars + length, p, take);
    length += take;
  }
};

// The line with its tabs as eight spaces, cut at 255, as a length-prefixed copy; null when the
// copy is not in the budget.
std::uint8_t* CopyLine(const PendingLine& line, CopyArena& arena) {
  if (!std::memchr(line.chars, '\t', line.length)) {
    std::uint8_t* copy = arena.Take(line.length + 1);
    if (!copy) return nullptr;
    copy[0] = static_cast<std::uint8_t>(line.length);
    std::memcpy(copy + 1, line.chars, line.length);
    return copy;
  }
  std::uint8_t expanded[kMaxLineChars];
  std::size_t n = 0;
  for (std::size_t i = 0; i < line.length && n < kMaxLineChars; ++i) {
    if (line.chars[i] != '\t') {
      expanded[n++] = line.chars[i];
      continue;
    }
    for (std::size_t k = 0; k < kTabSpaces && n < kMaxLineChars; ++k) expanded[n++] = ' ';
  }
  std::uint8_t* copy = arena.Take(n + 1);
  if (!copy) return nullptr;
  copy[0] = static_cast<std::uint8_t>(n);
  std::memcpy(copy + 1, expanded, n);
  return copy;
}

// The first CR, LF or Ctrl-Z at or after a position of one read's bytes. Where the next of each
// stands is kept, so that a text with one kind of line end is not searched to its end per line.
class LineEnds {
public:
  explicit LineEnds(const char* end) : end_(end) {}
  const char* From(const char* p) {
    const char* first = end_;
    for (int k = 0; k < 3; ++k) {
      if (!next_[k] || next_[k] < p) {
        const void* hit = std::memchr(p, kEnds[k], static_cast<std::size_t>(end_ - p));
        next_[k] = hit ? static_cast<const char*>(hit) : end_;
      }
      if (next_[k] < first) first = next_[k];
    }
    return first;
  }

private:
  static constexpr char kEnds[3] = {'\r', '\n', 26};
  const char* end_;
  const char* next_[3] = {nullptr, nullptr, nullptr};  // null: not searched yet
};

}  // namespace

std::int32_t LoadReadln(TextStore& store, ByteReader& reader, MemoryBudget& budget,
                        const LoadOptions& options) {
  store.loadedMode = ReadMode::Readln;
  SlotWriter slots(store, budget);
  CopyArena arena(store, budget);
  Utf8Pieces utf8(options.convertUtf8, true);
  std::vector<char> chunk(options.readlnChunk < 8 ? 8 : options.readlnChunk);
  PendingLine line;
  bool skipLf = false, ended = false, atEnd = false;
  std::size_t kept = 0;  // raw bytes of a cut character from the read before

  auto emit = [&] {
    std::uint8_t* copy = CopyLine(line, arena);
    line = PendingLine();
    return slots.Add(copy);
  };

  while (!ended && !atEnd && slots.ok() && !slots.stopped()) {
    std::size_t want = chunk.size() - kept;
    std::size_t got = reader.Read(chunk.data() + kept, want);
    atEnd = got < want;
    Utf8Pieces::Result piece = utf8.Convert(chunk.data(), kept + got, atEnd);
    const char* p = chunk.data();
    const char* end = p + piece.converted;
    LineEnds ends(end);
    while (p < end) {
      if (skipLf) {
        skipLf = false;
        if (*p == '\n') {
          ++p;
          continue;
        }
      }
      if (!line.started && !budget.MoreThan(kLineReserve)) {
        ended = true;
        break;
      }
      const char* stop = ends.From(p);
      line.Append(p, static_cast<std::size_t>(stop - p));
      if (stop == end) break;
      p = stop + 1;
      if (*stop == 26) {
        ended = true;
        if (line.length > 0) emit();
        break;
      }
      skipLf = *stop == '\r';
      line.started = true;
      if (!emit()) {
        ended = true;
        break;
      }
    }
    kept = piece.tail;
    std::memmove(chunk.data(), chunk.data() + piece.converted, kept);
  }
  if (!ended && line.started && line.length > 0 && slots.ok() && !slots.stopped()) emit();
  return slots.Finish();
}

}  // namespace sivo
