#pragma once
// The reading rules of text files, apart from any file: what a file's bytes mean as a text, and
// how that text falls into lines. Kept pure so the loaders and the fuzz target share them.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types/str255.h"

namespace pc {

inline constexpr char kCtrlZ = 26;

// The text a file's bytes hold: everything before the first Ctrl-Z; when convertUtf8 is set and
// that text is valid UTF-8 holding non-ASCII characters, converted to CP437.
std::string PrepareText(std::string bytes, bool convertUtf8);

// The length of the line that starts at pos (up to its CR or LF, or the end of the text).
std::size_t LineLength(std::string_view text, std::size_t pos);
// Reads the line at pos and moves pos past its line end (CR LF, lone CR or lone LF). A line
// longer than 255 characters keeps its first 255; the rest of it is skipped.
Str255 TakeLine(std::string_view text, std::size_t& pos);

}  // namespace pc
