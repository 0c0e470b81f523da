#pragma once
// The reading rules of text files, apart from any file: what a file's bytes mean as a text, and
// how that text falls into lines. Kept pure so the loaders and the fuzz target share them.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/types/str255.h"

namespace pc {

inline constexpr char kCtrlZ = 26;

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The text a file's bytes hold: everything before the first Ctrl-Z; when convertUtf8 is set and
// that text is valid UTF-8 holding non-ASCII characters, converted to CP437 without the
// byte-order mark it may start with.
std::string PrepareText(std::string bytes, bool convertUtf8);

// Lines of a prepared text, one at a time. A line ends at CR LF, a lone CR or a lone LF; a line
// longer than 255 characters keeps its first 255 and the rest of it is skipped. The text must
// outlive the reader.
class LineReader {
public:
  LineReader() = default;
  explicit LineReader(std::string_view text);
  bool AtEnd() const { return pos_ >= text_.size(); }
  Str255 Next();
  // The same line as a view into the text, already cut to 255 (for loaders that keep their own).
  std::string_view NextView();

private:
  std::size_t Find(char c) const;

  std::string_view text_;
  std::size_t pos_ = 0;
  // Where the next CR and the next LF at or after pos_ are (the text's size when none is left);
  // kept so that a file with only one kind of line end is not searched to its end for each line.
  std::size_t nextCr_ = 0, nextLf_ = 0;
};

}  // namespace pc
