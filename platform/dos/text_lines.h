#pragma once
// The reading rules of text files, apart from any file: what a file's bytes mean as a text, and
// how that text falls into lines, read piece by piece so that nothing holds a whole text. Kept
// apart from the files so that the fuzz targets drive the same code.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/types/str255.h"

namespace pc {

inline constexpr char kCtrlZ = 26;
// How much of a text's start decides whether it is read as UTF-8.
inline constexpr std::size_t kUtf8JudgedBytes = 65536;
// Skipped at the start of a text read as UTF-8.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The number of bytes at the end that begin a UTF-8 character cut short there (0 to 3).
std::size_t CutUtf8Tail(std::string_view bytes);
// Whether a text is read as UTF-8, judged by its first kUtf8JudgedBytes bytes (before any Ctrl-Z):
// valid UTF-8 holding non-ASCII characters. Unless `whole` says that the start is all of the text,
// a character cut short at its end counts as valid.
bool ReadAsUtf8(std::string_view start, bool whole);

// The lines of a text as its bytes come from a source, one piece at a time. The text is everything
// before the first Ctrl-Z; with convertUtf8 it is converted from UTF-8 to CP437 (without its
// byte-order mark) when ReadAsUtf8 says so. A line ends at CR LF, a lone CR or a lone LF; a line
// longer than 255 characters keeps its first 255 and the rest of it is skipped.
class TextReader {
public:
  // Fills the buffer with up to n bytes of the text; fewer only at its end.
  using Source = std::function<std::size_t(char* buffer, std::size_t n)>;

  TextReader() = default;  // no text
  // Reads the start at once (pieces up to the bytes that decide the encoding).
  TextReader(Source source, std::size_t pieceSize, bool convertUtf8);

  bool AtEnd() { return !More(); }
  Str255 Next() { return Str255(NextView()); }
  // The same line as a view, valid until the next call.
  std::string_view NextView();

private:
  void ReadPiece(std::string& raw);
  void Prepare(std::string raw);
  bool More();

  Source source_;
  std::size_t pieceSize_ = 1;
  bool utf8_ = false;
  bool ended_ = true;   // the source has no more text (its end, or a Ctrl-Z)
  std::string text_;    // the current piece, prepared
  std::size_t pos_ = 0;
  std::string carry_;   // the start of a UTF-8 character that the previous piece cut short
  std::string line_;
};

}  // namespace pc
