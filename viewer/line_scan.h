#pragma once
// The search's inner loop over many lines at once. Lines whose strings lie one behind the other
// in memory (as the loaders leave them: a Blockread buffer, the Readln copies) are scanned as one
// piece of memory with a vector filter on the pattern's first and last characters; only where
// both fit is the place mapped back to its line and compared in full, inside that line. So the
// cost is a pass over the bytes, not a call per line.
#include <cstdint>
#include <string_view>

namespace sivo {

struct RunHit {
  int index = -1;  // of the line in the run; -1: no line of the run holds the pattern
  int column = 0;  // 1-based position of the first match in that line
};

// slots: count length-prefixed strings (null: an empty line), in line order. The first line of
// the run that holds the pattern, or with lastLine the last one. The pattern is upper-cased
// (a-z only) when the search ignores case.
RunHit ScanLines(const std::uint8_t* const* slots, int count, std::string_view pattern, bool caseSensitive,
                 bool lastLine);

}  // namespace sivo
