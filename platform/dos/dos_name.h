#pragma once
// Small helpers for DOS names: backslashes as the path separator they are under DOS (names are
// compared with the case rules of platform/types/ascii_case.h).
#include <string>
#include <string_view>

#include "platform/types/ascii_case.h"

namespace pc {

inline std::string DosSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace pc
