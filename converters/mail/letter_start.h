#pragma once
// Which line of a mail folder starts a letter: one that begins with "From" and holds "From:"
// nowhere. The envelope line ("From sender date") is one; a "From:" header line is not.
#include <string_view>

namespace quernel {

inline constexpr std::string_view kLetterWord = "From";
inline constexpr std::string_view kHeaderWord = "From:";

inline bool IsLetterStart(std::string_view line) {
  return line.starts_with(kLetterWord) && line.find(kHeaderWord) == std::string_view::npos;
}

}  // namespace quernel
