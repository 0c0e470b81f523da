#pragma once
// Small helpers for DOS names: case folding of the letters a to z, and backslashes as the
// path separator they are under DOS.
#include <string>
#include <string_view>

#include "platform/types/ascii_case.h"

namespace pc {

inline char FoldCase(char c) { return UpCaseAscii(c); }

inline std::string DosSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace pc
