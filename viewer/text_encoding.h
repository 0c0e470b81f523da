#pragma once
// The encodings a German text comes in, and their conversion to CP437 for the screen. A text is
// judged once, on the first piece of up to 64 KB that holds non-ASCII bytes (as far as it has been
// read), and every line is then converted with that judgement; lines of ASCII alone are the same
// in each encoding.
//
// - UTF-8: the non-ASCII bytes form valid UTF-8 sequences, at most one invalid byte in 1,000 of
//   them (at least one is allowed), and the invalid ones are no CP437 box drawing (a box byte next
//   to another). A pair that is CP437 box drawing as well (C4h BFh, a line and a corner) is no evidence, so a
//   CP437 text is not taken for UTF-8 for its boxes. Valid sequences become their CP437
//   character ('?' where CP437 has none); an
//   invalid byte is taken as CP437, so a stray byte spoils one character. A byte-order mark at the
//   text's start decides for UTF-8 by itself.
// - Latin-1 (Windows-1252): otherwise, when its umlauts and sharp s (E4 F6 FC C4 D6 DC DF) beside
//   a letter outnumber those of CP437 (84 94 81 8E 99 9A E1) beside a letter, together with other
//   bytes of the C1 range 80-9F between two letters, where CP437 has letters and Latin-1 none.
// - CP437 otherwise: the bytes as they stand.
//
// The functions work on the bytes of a piece or of one line and keep no state, so a store can
// convert the lines it shows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sivo {

enum class TextEncoding : std::uint8_t {
  Ascii,  // nothing judged yet: only ASCII bytes so far
  Cp437,
  Utf8,
  Latin1,
};

// How many bytes from the first non-ASCII byte the judgement looks at.
inline constexpr std::size_t kJudgedBytes = 65536;

// The encoding of a text whose first bytes are these (judged on kJudgedBytes from the first
// non-ASCII byte); Ascii when they hold none.
TextEncoding JudgeEncoding(std::string_view bytes);

// True when the bytes begin with the UTF-8 byte-order mark.
bool StartsWithByteOrderMark(std::string_view bytes);
inline constexpr std::size_t kByteOrderMarkBytes = 3;

// Converts n bytes of a text in the encoding to CP437 at out and returns the count written. The
// CP437 form is never longer, so out may be in (conversion in place).
std::size_t ToCp437(TextEncoding encoding, const char* in, std::size_t n, char* out);
inline std::string ToCp437(TextEncoding encoding, std::string_view bytes) {
  std::string out(bytes.size(), '\0');
  out.resize(ToCp437(encoding, bytes.data(), bytes.size(), out.data()));
  return out;
}

// How many of the n bytes the first `characters` CP437 characters of their conversion take (all n
// when they hold fewer): where a line of a text in the encoding is cut after that many characters.
std::size_t BytesOfCharacters(TextEncoding encoding, const char* in, std::size_t n, std::size_t characters);

// A host's file name as the screen shows it: valid UTF-8 in CP437 ('?' for a character CP437
// lacks), any other name byte by byte.
std::string NameForScreen(std::string_view name);

// True when every byte is below 0x80; as cheap for a line's few bytes as for a large block.
bool IsAscii(std::string_view bytes);

// The number of bytes at the end of the view that start a UTF-8 character not finished in it.
std::size_t CutCharacterTail(std::string_view bytes);

}  // namespace sivo
