#include "viewer/search.h"

#include <algorithm>
#include <cstring>

#include "platform/types/ascii_case.h"
#include "viewer/display/text_window.h"
#include "viewer/file_text.h"
#include "viewer/fatal_error.h"
#include "viewer/line_scan.h"
#include "viewer/shown_text.h"
#include "viewer/viewer.h"

namespace sivo {

namespace {

std::uint8_t Fold(std::uint8_t c) { return pc::UpCaseAscii(c); }

std::string UpCased(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = static_cast<char>(Fold(static_cast<std::uint8_t>(c)));
  return s;
}

bool FoldedEqual(const char* at, std::string_view pattern) {
  for (std::size_t k = 1; k < pattern.size(); ++k)
    if (Fold(static_cast<std::uint8_t>(at[k])) != static_cast<std::uint8_t>(pattern[k])) return false;
  return true;
}

const char* Next(const char* from, const char* end, char c) {
  return from < end ? static_cast<const char*>(std::memchr(from, c, static_cast<std::size_t>(end - from))) : nullptr;
}

// Candidates are the places of the pattern's first character in either case, each found with
// memchr; only there is the rest compared.
int FindFolded(std::string_view line, std::string_view pattern) {
  const char* start = line.data();
  const char* end = start + (line.size() - pattern.size() + 1);  // the last place a match can begin
  const auto first = static_cast<std::uint8_t>(pattern[0]);
  if (first < 'A' || first > 'Z') {
    for (const char* p = Next(start, end, pattern[0]); p; p = Next(p + 1, end, pattern[0]))
      if (FoldedEqual(p, pattern)) return static_cast<int>(p - start) + 1;
    return 0;
  }
  const char upper = pattern[0], lower = static_cast<char>(first + 32);
  const char* nextUpper = Next(start, end, upper);
  const char* nextLower = Next(start, end, lower);
  while (nextUpper || nextLower) {
    const bool takeUpper = !nextLower || (nextUpper && nextUpper < nextLower);
    const char* p = takeUpper ? nextUpper : nextLower;
    if (FoldedEqual(p, pattern)) return static_cast<int>(p - start) + 1;
    if (takeUpper) nextUpper = Next(p + 1, end, upper);
    else nextLower = Next(p + 1, end, lower);
  }
  return 0;
}

int FindExact(std::string_view line, std::string_view pattern) {
  const char* start = line.data();
  const char* end = start + (line.size() - pattern.size() + 1);
  for (const char* p = Next(start, end, pattern[0]); p; p = Next(p + 1, end, pattern[0]))
    if (std::memcmp(p + 1, pattern.data() + 1, pattern.size() - 1) == 0) return static_cast<int>(p - start) + 1;
  return 0;
}

// Where the walk stands: the line, and its block and slot.
struct Walk {
  std::int32_t line;
  LinePlace place;
};

// Looks at the lines of one run, from walk.line towards `end` (inclusive), all in walk's block:
// the line nearest to walk.line that holds the pattern, and the match's position; or -1.
std::int32_t ScanRun(const Walk& walk, std::int32_t end, bool forward, std::string_view pattern, bool caseSensitive,
                     int& column) {
  const LineBlock* block = walk.place.block;
  const std::int32_t low = forward ? walk.line : end;
  const std::int32_t count = (forward ? end - walk.line : walk.line - end) + 1;
  const std::int32_t lowSlot = walk.place.slot - (walk.line - low);
  RunHit hit = ScanLines(&block->lines[lowSlot], count, pattern, caseSensitive, !forward);
  column = hit.column;
  return hit.index < 0 ? -1 : low + hit.index;
}

// The hit line near the middle of the window, the dialog above or below it, the window redrawn.
void PlaceHit(Viewer& v, SearchPass& pass, std::int32_t line) {
  const std::int32_t lineCount = v.store.lineCount;
  pass.hitLine = line;
  pass.nextLine = v.search.forward ? (line == lineCount - 1 ? 0 : line + 1) : (line == 0 ? lineCount - 1 : line - 1);
  std::int32_t top = std::max(std::min(line - 11, lineCount - 26), 0);
  v.view.topLine = top;
  pass.hitRow = static_cast<int>(line - top);
  pass.y = pass.hitRow < 13 ? pass.hitRow + 2 : pass.hitRow - 12;
  RenderLines(v, top, top + kWindowRows - 1, true);
}

}  // namespace

int FindInLine(std::string_view line, std::string_view pattern, bool caseSensitive) {
  if (pattern.empty() || line.size() < pattern.size()) return 0;
  return caseSensitive ? FindExact(line, pattern) : FindFolded(line, pattern);
}

// The walk goes in runs of lines that lie in one block and before the next event (the block's
// edge, the text's end where the search wraps, the line it started from), each run scanned in a
// tight loop.
bool SearchStep(Viewer& v, SearchPass& pass) {
  WaitForWholeText(v);
  SearchSettings& s = v.search;
  const std::int32_t last = v.store.lineCount - 1;
  Walk walk{pass.nextLine, LineAt(v.store, pass.nextLine)};
  if (!walk.place.block) FatalError(v.machine, "Falsche Textstelle 1");
  const std::string pattern = s.caseSensitive ? s.text : UpCased(s.text);
  const int step = s.forward ? 1 : -1;
  const std::int32_t stopLine = pass.nextLine;
  for (;;) {
    const std::int32_t blockFirst = walk.line - walk.place.slot;
    std::int32_t end;
    if (s.forward) {
      end = std::min(blockFirst + kSlotsPerBlock - 1, last);
      if (stopLine > walk.line) end = std::min(end, stopLine - 1);
    } else {
      end = blockFirst;
      if (stopLine < walk.line) end = std::max(end, stopLine + 1);
    }
    if (v.store.file) v.store.file->ReadAhead(walk.place.block->blockNumber, step);
    int column = 0;
    if (std::int32_t hit = ScanRun(walk, end, s.forward, pattern, s.caseSensitive, column); hit >= 0) {
      ++s.hitCount;
      pass.hitColumn = column;
      PlaceHit(v, pass, hit);
      return true;
    }
    // One line on from the run's end.
    if (s.forward && end == last) {
      s.hitCount = 0;
      walk = {0, LineAt(v.store, 0)};
      if (!walk.place.block) FatalError(v.machine, "Falsche Textstelle 2");
    } else if (!s.forward && end == 0) {
      s.hitCount = 0;
      walk = {last, LineAt(v.store, last)};
      if (!walk.place.block) FatalError(v.machine, "Falsche Textstelle 5");
    } else if (s.forward && end == blockFirst + kSlotsPerBlock - 1) {
      walk = {end + 1, LineAt(v.store, end + 1)};
      if (!walk.place.block) FatalError(v.machine, "Falsche Textstelle 2");
    } else if (!s.forward && end == blockFirst) {
      // The chain links forwards only: the block before is looked up from the first.
      walk = {end - 1, LineAt(v.store, end - 1)};
      if (!walk.place.block) FatalError(v.machine, "Falsche Textstelle 5");
    } else {
      walk = {end + step, {walk.place.block, walk.place.slot + (end - walk.line) + step}};
    }
    if (walk.line == stopLine) return false;
  }
}

}  // namespace sivo
