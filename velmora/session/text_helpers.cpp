/*
 * Trims and upper-cases short texts in place or as a copy, and moves the console to a new line.
 */
#include "velmora/session/text_helpers.h"

#include "platform/machine/machine.h"

namespace velmora {

void TrimBlanks(pc::Str255& s) {
  std::string_view v = TrimmedView(s.view());
  if (v.size() == s.size()) return;
  // Copied out first, because v points into s, which the assignment overwrites.
  pc::Str255 trimmed(v);
  s = trimmed;
}

void UpCaseInPlace(pc::Str255& s) {
  std::size_t n = s.size();  // read once: the stores below may alias the length
  for (std::size_t i = 0; i < n; ++i) s[i] = pc::UpCaseAscii(s[i]);
}

pc::Str255 UpCaseCopy(std::string_view s) {
  pc::Str255 copy(s);
  UpCaseInPlace(copy);
  return copy;
}

void NewLineIfNeeded(pc::Machine& machine) {
  if (machine.console.WhereX() != 1) machine.console.Write("\r\n");
}

}  // namespace velmora
