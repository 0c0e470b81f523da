#include "viewer/text_encoding.h"

#include <array>
#include <cstring>

#include <immintrin.h>

#include "platform/types/ascii_case.h"
#include "platform/types/cp437.h"
#include "viewer/cpu_features.h"

namespace sivo {

namespace {

using Byte = unsigned char;

// The length of the valid UTF-8 sequence of two to four bytes at p (n bytes left) and its
// character; 0 when none begins there.
std::size_t Utf8Sequence(const Byte* p, std::size_t n, char32_t& ch) {
  const Byte lead = p[0];
  std::size_t length;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    ch = lead & 0x07;
  } else {
    return 0;
  }
  if (n < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    ch = ch << 6 | (p[k] & 0x3F);
  }
  if (length == 3 && (ch < 0x800 || (ch >= 0xD800 && ch <= 0xDFFF))) return 0;  // overlong, surrogate
  if (length == 4 && (ch < 0x10000 || ch > 0x10FFFF)) return 0;
  return length;
}

// CP437's shades, box drawing and blocks.
bool IsBoxByte(Byte b) { return b >= 0xB0 && b <= 0xDF; }
bool IsLetter(Byte b) { return pc::IsAsciiLetter(static_cast<char>(b)); }

bool IsOneOf(Byte b, std::string_view set) { return set.find(static_cast<char>(b)) != std::string_view::npos; }
constexpr std::string_view kLatinGerman = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF";
constexpr std::string_view kCp437German = "\x84\x94\x81\x8E\x99\x9A\xE1";

struct Utf8Evidence {
  std::size_t nonAscii = 0, valid = 0, invalid = 0;
  bool boxDrawing = false;  // an invalid byte of box drawing beside another
};

// A pair that is valid UTF-8 but also CP437 box drawing, a line character before a corner or a
// vertical (C4h BFh, a line and a corner): no evidence either way. (C2h and C3h lead the Latin-1 letters and
// signs of UTF-8, such as C3h B6h for o-umlaut.)
bool IsBoxPair(const Byte* p, std::size_t length) { return length == 2 && p[0] >= 0xC4 && p[1] >= 0xB0; }

Utf8Evidence LookAsUtf8(const Byte* p, std::size_t n) {
  Utf8Evidence e;
  for (std::size_t i = 0; i < n;) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    char32_t ch;
    if (std::size_t length = Utf8Sequence(p + i, n - i, ch)) {
      if (!IsBoxPair(p + i, length)) ++e.valid;
      e.nonAscii += length;
      i += length;
      continue;
    }
    ++e.invalid;
    ++e.nonAscii;
    if (IsBoxByte(p[i]) && ((i > 0 && IsBoxByte(p[i - 1])) || (i + 1 < n && IsBoxByte(p[i + 1]))))
      e.boxDrawing = true;
    ++i;
  }
  return e;
}

bool LooksUtf8(const Utf8Evidence& e) {
  const std::size_t allowed = e.nonAscii < 1000 ? 1 : e.nonAscii / 1000;
  return e.valid > 0 && !e.boxDrawing && e.invalid <= allowed;
}

// Where a byte stands as a letter of a word: beside an ASCII letter, and for Latin-1's letters not
// inside box drawing (beside a CP437 line character that is no Latin-1 letter, or the same byte
// again, as in a line of CP437's C4h). CP437's 84h and 94h are Windows-1252's quotes that open a
// word and close one, so they count only with a letter before and after them.
bool AsLatin1Letter(Byte before, Byte after, Byte b) {
  auto drawing = [b](Byte n) { return (n >= 0xB0 && n <= 0xBF) || n == b; };
  return (IsLetter(before) || IsLetter(after)) && !drawing(before) && !drawing(after);
}
bool AsCp437Letter(Byte before, Byte after, Byte b) {
  if (b == 0x84) return IsLetter(before);
  if (b == 0x94) return IsLetter(after);
  return IsLetter(before) || IsLetter(after);
}

// Latin-1's umlauts and sharp s as letters against CP437's, and the C1 bytes inside words.
bool LooksLatin1(const Byte* p, std::size_t n) {
  std::size_t latin = 0, cp437 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Byte b = p[i];
    if (b < 0x80) continue;
    const Byte before = i > 0 ? p[i - 1] : ' ', after = i + 1 < n ? p[i + 1] : ' ';
    if (IsOneOf(b, kLatinGerman)) {
      if (AsLatin1Letter(before, after, b)) ++latin;
    } else if (IsOneOf(b, kCp437German)) {
      if (AsCp437Letter(before, after, b)) ++cp437;
    } else if (b <= 0x9F && IsLetter(before) && IsLetter(after)) {
      ++cp437;
    }
  }
  return latin > cp437;
}

// Windows-1252's characters of 80h to 9Fh (0: none there); A0h to FFh are Latin-1's.
constexpr char32_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::array<Byte, 256> MakeLatin1Table() {
  std::array<Byte, 256> table{};
  for (int b = 0; b < 256; ++b) {
    char32_t ch = b < 0x80 ? static_cast<char32_t>(b) : b < 0xA0 ? kWindows1252[b - 0x80] : static_cast<char32_t>(b);
    int code = ch == 0 && b != 0 ? -1 : pc::UnicodeToCp437(ch);
    table[static_cast<std::size_t>(b)] = code < 0 ? '?' : static_cast<Byte>(code);
  }
  return table;
}

// The first byte at or after i that is not ASCII, n when none.
std::size_t SkipAscii(const Byte* p, std::size_t i, std::size_t n) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if (word & kHighBits) break;
  }
  while (i < n && p[i] < 0x80) ++i;
  return i;
}

// Byte for byte; in place only the non-ASCII bytes are looked up.
std::size_t Latin1ToCp437(const Byte* in, std::size_t n, Byte* out) {
  static const std::array<Byte, 256> table = MakeLatin1Table();
  if (out != in) std::memmove(out, in, n);
  for (std::size_t i = SkipAscii(out, 0, n); i < n; i = SkipAscii(out, i + 1, n)) out[i] = table[out[i]];
  return n;
}

std::size_t Utf8ToCp437(const Byte* in, std::size_t n, Byte* out) {
  std::size_t w = 0;
  for (std::size_t i = 0; i < n;) {
    const std::size_t run = SkipAscii(in, i, n) - i;
    if (out + w != in + i) std::memmove(out + w, in + i, run);
    w += run;
    i += run;
    if (i == n) break;
    char32_t ch;
    if (std::size_t length = Utf8Sequence(in + i, n - i, ch)) {
      int code = pc::UnicodeToCp437(ch);
      out[w++] = code < 0 ? '?' : static_cast<Byte>(code);
      i += length;
    } else {
      out[w++] = in[i++];  // a stray byte: taken as CP437
    }
  }
  return w;
}

// Eight bytes at a time: the whole of a short line, the tail of a long block.
bool RestIsAscii(const Byte* p, std::size_t n) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::uint64_t seen = 0;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    seen |= word;
  }
  for (; i < n; ++i) seen |= p[i];
  return (seen & kHighBits) == 0;
}

__attribute__((target("avx2"))) bool IsAsciiAvx2(const Byte* p, std::size_t n) {
  std::size_t i = 0;
  __m256i seen = _mm256_setzero_si256();
  for (; i + 128 <= n; i += 128) {
    __m256i a = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i)),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 32)));
    __m256i b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 64)),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 96)));
    seen = _mm256_or_si256(seen, _mm256_or_si256(a, b));
  }
  return _mm256_movemask_epi8(seen) == 0 && RestIsAscii(p + i, n - i);
}

bool IsAsciiSse2(const Byte* p, std::size_t n) {
  std::size_t i = 0;
  __m128i seen = _mm_setzero_si128();
  for (; i + 64 <= n; i += 64) {
    __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16)));
    __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 32)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 48)));
    seen = _mm_or_si128(seen, _mm_or_si128(a, b));
  }
  return _mm_movemask_epi8(seen) == 0 && RestIsAscii(p + i, n - i);
}

}  // namespace

bool StartsWithByteOrderMark(std::string_view bytes) { return bytes.substr(0, kByteOrderMarkBytes) == "\xEF\xBB\xBF"; }

TextEncoding JudgeEncoding(std::string_view bytes) {
  if (StartsWithByteOrderMark(bytes)) return TextEncoding::Utf8;
  const auto* p = reinterpret_cast<const Byte*>(bytes.data());
  const std::size_t first = SkipAscii(p, 0, bytes.size());
  if (first == bytes.size()) return TextEncoding::Ascii;
  // The letter before the first non-ASCII byte belongs to its word.
  const std::size_t from = first > 0 ? first - 1 : 0;
  std::string_view window = bytes.substr(from, kJudgedBytes + (first - from));
  window.remove_suffix(CutCharacterTail(window));
  const auto* w = reinterpret_cast<const Byte*>(window.data());
  if (LooksUtf8(LookAsUtf8(w, window.size()))) return TextEncoding::Utf8;
  return LooksLatin1(w, window.size()) ? TextEncoding::Latin1 : TextEncoding::Cp437;
}

std::size_t ToCp437(TextEncoding encoding, const char* in, std::size_t n, char* out) {
  const auto* from = reinterpret_cast<const Byte*>(in);
  auto* to = reinterpret_cast<Byte*>(out);
  switch (encoding) {
    case TextEncoding::Utf8: return Utf8ToCp437(from, n, to);
    case TextEncoding::Latin1: return Latin1ToCp437(from, n, to);
    case TextEncoding::Ascii:
    case TextEncoding::Cp437: break;
  }
  if (out != in) std::memmove(out, in, n);
  return n;
}

std::size_t BytesOfCharacters(TextEncoding encoding, const char* in, std::size_t n, std::size_t characters) {
  if (encoding != TextEncoding::Utf8) return characters < n ? characters : n;
  const auto* p = reinterpret_cast<const Byte*>(in);
  std::size_t i = 0;
  for (std::size_t c = 0; c < characters && i < n; ++c) {
    char32_t ch;
    std::size_t length = p[i] < 0x80 ? 1 : Utf8Sequence(p + i, n - i, ch);
    i += length ? length : 1;  // a stray byte is one character
  }
  return i;
}

std::string NameForScreen(std::string_view name) {
  return pc::IsUtf8WithNonAscii(name) ? pc::Utf8ToCp437(name) : std::string(name);
}

bool IsAscii(std::string_view bytes) {
  const auto* p = reinterpret_cast<const Byte*>(bytes.data());
  if (bytes.size() < 64) return RestIsAscii(p, bytes.size());  // a line: no vector step
  return HaveAvx2() ? IsAsciiAvx2(p, bytes.size()) : IsAsciiSse2(p, bytes.size());
}

std::size_t CutCharacterTail(std::string_view bytes) {
  std::size_t n = bytes.size();
  for (std::size_t back = 1; back <= 4 && back <= n; ++back) {
    auto b = static_cast<Byte>(bytes[n - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace sivo
