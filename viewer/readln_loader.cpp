/*
 * Cuts a text into lines the way Readln does and stores them as length-prefixed copies of at most
 * 255 characters. LoadReadln reads chunk by chunk, converts each chunk in place and scans it for
 * CR, LF and Ctrl-Z. A line that lies whole in one chunk is copied straight from there; one that
 * crosses a chunk's end is first gathered in a PendingLine. Both ways meet in CopyLine, which
 * expands tabs through ExpandTabs. Loading stops at the text's end, at Ctrl-Z, or when the budget
 * or the slots give out.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "viewer/byte_scan.h"
#include "viewer/loaders.h"

namespace sivo {

namespace {

// One line being assembled across reads: its first 255 characters, the rest skipped.
struct PendingLine {
  std::uint8_t chars[kMaxLineChars];
  std::size_t length = 0;
  bool started = false;

  void Append(const std::uint8_t* p, std::size_t n) {
    started = true;
    // length never passes kMaxLineChars, so the subtraction cannot wrap; a line of 300 characters
    // keeps its first 255.
    std::size_t room = kMaxLineChars - length;
    std::size_t take = n < room ? n : room;
    std::memcpy(chars + length, p, take);
    length += take;
  }
};

// The line with its tabs expanded, cut at 255, as a length-prefixed copy; null when the copy is
// not in the budget.
std::uint8_t* CopyLine(const std::uint8_t* chars, std::size_t length, bool hasTab, std::size_t tabStop,
                       CopyArena& arena) {
  std::uint8_t expanded[kMaxLineChars];
  if (hasTab) {
    length = ExpandTabs(chars, length, tabStop, expanded);
    chars = expanded;
  }
  std::uint8_t* copy = arena.Take(length + 1);
  if (!copy) return nullptr;
  copy[0] = static_cast<std::uint8_t>(length);
  std::memcpy(copy + 1, chars, length);
  return copy;
}

}  // namespace

std::size_t ExpandTabs(const std::uint8_t* chars, std::size_t length, std::size_t tabStop, std::uint8_t* out) {
  std::size_t n = 0;
  for (const std::uint8_t *p = chars, *end = chars + length; p < end && n < kMaxLineChars;) {
    const auto* tab = static_cast<const std::uint8_t*>(std::memchr(p, '\t', static_cast<std::size_t>(end - p)));
    std::size_t run = static_cast<std::size_t>((tab ? tab : end) - p);
    run = std::min(run, kMaxLineChars - n);
    std::memcpy(out + n, p, run);
    n += run;
    if (!tab) break;
    // Eight blanks, or with tab stops those up to the next stop.
    std::size_t width = tabStop == 0 ? kTabSpaces : tabStop - n % tabStop;
    // With a tab stop of 8, a tab at n = 3 gives 8 - 3 = 5 blanks and one at n = 8 a full 8; at
    // the line's limit the blanks are cut short.
    std::size_t spaces = std::min(width, kMaxLineChars - n);
    std::memset(out + n, ' ', spaces);
    n += spaces;
    p = tab + 1;
  }
  return n;
}

std::int32_t LoadReadln(TextStore& store, ByteReader& reader, MemoryBudget& budget,
                        const LoadOptions& options) {
  store.loadedMode = ReadMode::Readln;
  StoreMemory memory(store, budget);
  memory.Expect(options.expectedBytes);
  SlotWriter slots(store, budget, memory);
  CopyArena arena(memory, budget);
  TextPieces text(options.convertToCp437, true);
  std::vector<std::uint8_t> chunk(options.readlnChunk < 8 ? 8 : options.readlnChunk);
  PendingLine line;
  bool skipLf = false, ended = false, atEnd = false;
  std::size_t kept = 0;  // raw bytes of a cut character from the read before
  std::uint64_t bytesRead = 0;

  // A line as the text holds it (its first 255 characters), stored with its tabs expanded.
  auto emit = [&](const std::uint8_t* chars, std::size_t length, bool hasTab) {
    std::size_t n = length < kMaxLineChars ? length : kMaxLineChars;
    return slots.Add(CopyLine(chars, n, hasTab, options.tabStop, arena));
  };
  auto emitPending = [&] {
    bool added = emit(line.chars, line.length, std::memchr(line.chars, '\t', line.length) != nullptr);
    line = PendingLine();
    return added;
  };

  while (!ended && !atEnd && slots.ok() && !slots.stopped()) {
    std::size_t want = chunk.size() - kept;
    std::size_t got = reader.Read(chunk.data() + kept, want);
    atEnd = got < want;
    memory.Progress(bytesRead += got);
    TextPieces::Result piece = text.Convert(reinterpret_cast<char*>(chunk.data()), kept + got, atEnd);
    const std::uint8_t* p = chunk.data();
    const std::uint8_t* end = p + piece.converted;
    ByteScan ends(p, end, '\r', '\n', 26);
    ByteScan tabs(p, end, '\t', '\t', '\t');
    while (p < end) {
      // The flag outlives the chunk: a CR as a chunk's last byte still swallows an LF that opens
      // the next. Only one LF is dropped, so CR LF LF ends two lines.
      if (skipLf) {
        skipLf = false;
        if (*p == '\n') {
          ++p;
          continue;
        }
      }
      // Asked only before a line begins, so a line carried over from the chunk before is still
      // completed when the reserve is gone.
      if (!line.started && !budget.MoreThan(kLineReserve)) {
        ended = true;
        break;
      }
      const std::uint8_t* stop = ends.From(p);
      if (stop == end) {
        line.Append(p, static_cast<std::size_t>(stop - p));
        break;
      }
      bool added;
      if (*stop == 26) {
        ended = true;
        line.Append(p, static_cast<std::size_t>(stop - p));
        // A Ctrl-Z right after a line end adds no empty line.
        if (line.length > 0) emitPending();
        break;
      }
      if (line.started) {
        line.Append(p, static_cast<std::size_t>(stop - p));
        added = emitPending();
      } else {
        added = emit(p, static_cast<std::size_t>(stop - p), tabs.From(p) < stop);  // whole in this read
      }
      skipLf = *stop == '\r';
      p = stop + 1;
      if (!added) {
        ended = true;
        break;
      }
    }
    kept = piece.tail;
    // The unconverted bytes of a cut character go to the front, and the next read continues behind
    // them.
    std::memmove(chunk.data(), chunk.data() + piece.converted, kept);
  }
  // A last line without a line end is still pending here.
  if (!ended && line.started && line.length > 0 && slots.ok() && !slots.stopped()) emitPending();
  return slots.Finish();
}

}  // namespace sivo
