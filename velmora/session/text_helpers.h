#pragma once
// Character rules of Velmora's texts: only the space is a blank, only a to z change case, and a
// variable letter is A to Z in either case.
#include <string_view>

#include "platform/types/ascii_case.h"
#include "platform/types/str255.h"

namespace pc {
class Machine;
}

namespace velmora {

// 0 to 25 for a letter of either case; -1 for anything else.
constexpr int LetterIndex(char c) { return pc::IsAsciiLetter(c) ? pc::UpCaseAscii(c) - 'A' : -1; }

constexpr std::string_view TrimmedView(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

inline void DropLeadingBlanks(pc::Str255& s) {
  std::size_t start = s.view().find_first_not_of(' ');
  s.Erase(0, start == std::string_view::npos ? s.size() : start);
}

void TrimBlanks(pc::Str255& s);
void UpCaseInPlace(pc::Str255& s);
pc::Str255 UpCaseCopy(std::string_view s);
// Starts a new console line unless the cursor is at the start of one (before a message).
void NewLineIfNeeded(pc::Machine& machine);

}  // namespace velmora
