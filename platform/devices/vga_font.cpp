/*
 * Turns the bytes of a PSF font into the fixed table of 256 glyphs that the text mode draws from.
 * ReadLayout brings both header versions into one PsfLayout, ParsePsfFont checks that layout
 * against the buffer, and only then do ReadTable and the copy loop index by it. The helpers do not
 * check the layout again, so this order must stay.
 */
#include "platform/devices/vga_font.h"

#include <cstring>
#include <vector>

#include "platform/types/cp437.h"

namespace pc {

namespace {

struct PsfLayout {
  std::size_t glyphsAt = 0, count = 0, bytesPerGlyph = 0;
  int width = 0, height = 0;
  bool unicodeTable = false;
  bool version2 = false;
};

// Little-endian read; the caller makes sure that at + 3 is inside b. The top byte is widened to
// unsigned before its shift, so a value of 80h or more does not reach the sign bit of an int.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

bool ReadLayout(std::span<const std::uint8_t> b, PsfLayout& l) {
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    // Version 1 stores one size byte: at a fixed width of 8 dots, the glyph height is also its
    // count of bytes.
    l = {4, (b[2] & 0x01) ? 512u : 256u, b[3], 8, b[3], (b[2] & 0x06) != 0, false};
    return true;
  }
  if (b.size() >= 32 && Le32(b, 0) == 0x864AB572u) {
    l.glyphsAt = Le32(b, 8);
    l.unicodeTable = (Le32(b, 12) & 1) != 0;
    l.count = Le32(b, 16);
    l.bytesPerGlyph = Le32(b, 20);
    l.height = static_cast<int>(Le32(b, 24));
    l.width = static_cast<int>(Le32(b, 28));
    l.version2 = true;
    return true;
  }
  return false;
}

// Decodes one UTF-8 character at b[i]; advances i.
char32_t NextUtf8(std::span<const std::uint8_t> b, std::size_t& i) {
  std::uint8_t lead = b[i++];
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  // The mask keeps the payload bits of the lead byte: E2 96 91 gives 2, then 2 << 6 | 16h = 96h,
  // then 96h << 6 | 11h = 2591h.
  char32_t ch = more == 0 ? lead : lead & (0x3F >> more);
  for (; more > 0 && i < b.size(); --more) ch = ch << 6 | (b[i++] & 0x3F);
  return ch;
}

// The Unicode characters of each glyph (sequences are skipped).
std::vector<std::vector<char32_t>> ReadTable(std::span<const std::uint8_t> b, const PsfLayout& l) {
  std::vector<std::vector<char32_t>> table(l.count);
  std::size_t i = l.glyphsAt + l.count * l.bytesPerGlyph;
  for (std::size_t glyph = 0; glyph < l.count && i < b.size(); ++glyph) {
    bool inSequence = false;
    if (l.version2) {
      // FEh and FFh cannot occur in UTF-8, so they can mark a sequence and the end of a glyph's
      // entry.
      while (i < b.size() && b[i] != 0xFF) {
        if (b[i] == 0xFE) { inSequence = true; ++i; continue; }
        char32_t ch = NextUtf8(b, i);
        if (!inSequence) table[glyph].push_back(ch);
      }
      ++i;
    } else {
      for (; i + 1 < b.size(); i += 2) {
        char32_t ch = static_cast<char32_t>(b[i] | b[i + 1] << 8);
        if (ch == 0xFFFF) { i += 2; break; }
        if (ch == 0xFFFE) { inSequence = true; continue; }
        if (!inSequence) table[glyph].push_back(ch);
      }
    }
  }
  return table;
}

// The glyph that shows the CP437 code: by the Unicode table when it names the character.
std::size_t GlyphFor(std::uint8_t code, const std::vector<std::vector<char32_t>>& table) {
  char32_t wanted = Cp437ToUnicode(code);
  for (std::size_t g = 0; g < table.size(); ++g)
    for (char32_t ch : table[g])
      if (ch == wanted) return g;
  // A character the table does not name falls back to the glyph at its own place, which exists
  // because ParsePsfFont demands at least 256 glyphs.
  return code;
}

}  // namespace

bool ParsePsfFont(std::span<const std::uint8_t> bytes, VgaFont& font, std::string& error) {
  PsfLayout l;
  if (!ReadLayout(bytes, l)) {
    error = "keine PSF-Schrift";
    return false;
  }
  // These checks stand before the table is allocated and before any copy, so a refused font leaves
  // the caller's glyphs unchanged.
  if (l.width != 8 || l.height != VgaFont::kHeight || l.bytesPerGlyph != VgaFont::kHeight || l.count < 256 ||
      l.glyphsAt + l.count * l.bytesPerGlyph > bytes.size()) {
    error = "keine Schrift von 8 x 16 Punkten";
    return false;
  }
  std::vector<std::vector<char32_t>> table;
  if (l.unicodeTable) table = ReadTable(bytes, l);
  for (int code = 0; code < 256; ++code) {
    std::size_t glyph = table.empty() ? static_cast<std::size_t>(code) : GlyphFor(static_cast<std::uint8_t>(code), table);
    std::memcpy(font.glyphs.data() + code * VgaFont::kHeight, bytes.data() + l.glyphsAt + glyph * l.bytesPerGlyph,
                VgaFont::kHeight);
  }
  return true;
}

}  // namespace pc
