#pragma once
// Test helper: a readable name for a parameterised case whose parameter is a text of bytes (an
// escape sequence, a key script), for the name generator of INSTANTIATE_TEST_SUITE_P. Letters and
// digits stay, ESC is "Esc", every other run of bytes is one "_"; an empty text is "Empty".
// GoogleTest refuses two cases of one name, so a table whose texts read alike says so at once.
#include <string>
#include <string_view>

namespace pc {

inline std::string TestCaseName(std::string_view text) {
  std::string name;
  bool gap = false;
  for (char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (c == '\x1b') {
      name += "Esc";
      gap = false;
    } else if (alnum) {
      if (gap && !name.empty()) name += '_';
      name += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return name.empty() ? "Empty" : name;
}

}  // namespace pc
