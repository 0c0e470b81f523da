#pragma once
// Finding the files a command-line pattern names (DOS wildcards) and loading each in turn with the
// reading mode the options select. The pattern "-" is the text on standard input.
#include <memory>
#include <string>

#include "platform/dos/dir_search.h"
#include "viewer/viewer.h"

namespace sivo {

inline constexpr std::string_view kStandardInputName = "-";

struct PatternWalk {
  explicit PatternWalk(std::string p) : pattern(std::move(p)) {}
  std::string pattern;
  pc::DirSearch search;
  bool firstMatch = true;
  bool stream = false;  // the pattern names a FIFO, a pipe or a device
};

// True when the next file of the pattern was loaded; false when it has no further file (the text
// shown before is released then). A pattern whose first search finds nothing ends the program
// with "Text nicht gefunden". A file that cannot be opened shows as one line that names the reason
// (kept in v.walkNotes); one that cannot be read whole shows as the part read. A name that is a
// FIFO, a pipe or a device is a text that comes in, read up to its end or the memory budget.
bool LoadNextFile(Viewer& v, PatternWalk& walk);

}  // namespace sivo
