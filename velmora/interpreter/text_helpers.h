#pragma once
// Character rules of the interpreter: only the space is a blank, only a to z change case, and a
// variable letter is A to Z in either case.
#include <string_view>

#include "platform/types/str255.h"

namespace velmora {

constexpr char UpCaseChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
constexpr bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// 0 to 25 for a letter of either case; -1 for anything else.
constexpr int LetterIndex(char c) { return IsLetter(c) ? UpCaseChar(c) - 'A' : -1; }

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

}  // namespace velmora
