#include "platform/types/cp437.h"

#include <array>
#include <cstring>

namespace pc {

namespace {
// Glyphs of codes 0..31 and 127..255 as the PC shows them; 32..126 are ASCII.
constexpr char32_t kLow[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                               0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                               0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                               0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char32_t kHigh[129] = {
    0x2302,                                                                          // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB,  // 128
    0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4,
    0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5,
    0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 158
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592,
    0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,  // 178
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C,
    0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 198
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,  // 218
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 238
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Decodes one UTF-8 character at s[i]; advances i. Returns -1 for an invalid sequence.
long DecodeUtf8(std::string_view s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i]);
  int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) return -1;
  long cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (int k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    if ((c & 0xC0) != 0x80) return -1;
    cp = (cp << 6) | (c & 0x3F);
  }
  static constexpr long kMinForLen[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinForLen[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
  i += static_cast<std::size_t>(len);
  return cp;
}
}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 32) return kLow[code];
  if (code < 127) return code;
  return kHigh[code - 127];
}

namespace {
// Reverse of the glyph tables, built once: every glyph lies below U+2670.
struct ReverseTable {
  static constexpr char32_t kLimit = 0x2670;
  std::array<std::int16_t, kLimit> code{};
  ReverseTable() {
    code.fill(-1);
    for (int c = 255; c >= 1; --c)
      code[Cp437ToUnicode(static_cast<std::uint8_t>(c))] = static_cast<std::int16_t>(c);
  }
};
}  // namespace

int UnicodeToCp437(char32_t ch) {
  // ASCII and the control characters stand for themselves.
  if (ch < 128) return static_cast<int>(ch);
  static const ReverseTable kReverse;
  return ch < ReverseTable::kLimit ? kReverse.code[ch] : -1;
}

namespace {
// The position of the first non-ASCII byte at or after i (the size when there is none), looking
// at eight bytes at a time: texts are mostly ASCII, and big files should load at read speed.
std::size_t SkipAscii(std::string_view s, std::size_t i) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  for (std::uint64_t word; i + 8 <= s.size(); i += 8) {
    std::memcpy(&word, s.data() + i, 8);
    if (word & kHighBits) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}
}  // namespace

bool IsUtf8WithNonAscii(std::string_view bytes) {
  bool nonAscii = false;
  for (std::size_t i = SkipAscii(bytes, 0); i < bytes.size(); i = SkipAscii(bytes, i)) {
    if (DecodeUtf8(bytes, i) < 0) return false;
    nonAscii = true;
  }
  return nonAscii;
}

namespace {
// Converts n bytes at in to CP437 at out and gives the count written. Each output byte uses up
// at least one input byte, so out may be in itself (conversion in place).
std::size_t ConvertUtf8(const char* in, std::size_t n, char* out) {
  std::string_view utf8(in, n);
  std::size_t w = 0;
  for (std::size_t i = 0; i < n;) {
    std::size_t run = SkipAscii(utf8, i) - i;
    if (out + w != in + i) std::memmove(out + w, in + i, run);
    w += run;
    i += run;
    if (i == n) break;
    long cp = DecodeUtf8(utf8, i);
    if (cp < 0) {
      ++i;
      out[w++] = '?';
      continue;
    }
    int c = UnicodeToCp437(static_cast<char32_t>(cp));
    out[w++] = c < 0 ? '?' : static_cast<char>(c);
  }
  return w;
}
}  // namespace

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out(utf8.size(), '\0');
  out.resize(ConvertUtf8(utf8.data(), utf8.size(), out.data()));
  return out;
}

void Utf8ToCp437InPlace(std::string& text) {
  text.resize(ConvertUtf8(text.data(), text.size(), text.data()));
}

std::size_t Utf8ToCp437InPlace(char* text, std::size_t length) {
  return ConvertUtf8(text, length, text);
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    auto code = static_cast<std::uint8_t>(c);
    AppendUtf8(out, code >= 32 && code < 127 ? code : Cp437ToUnicode(code));
  }
  return out;
}

}  // namespace pc
