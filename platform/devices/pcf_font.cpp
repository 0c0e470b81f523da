// The X11 portable compiled font (PCF) as a character generator: a bitmap font in an 8-bit
// encoding (such as a font for code page 437), whose glyph for each code is found through its
// encoding table and placed in the 16-line cell by its ascent.
#include <array>
#include <cstring>

#include "platform/devices/vga_font.h"

namespace pc {

namespace {

constexpr std::uint32_t kAccelerators = 1u << 1;
constexpr std::uint32_t kMetrics = 1u << 2;
constexpr std::uint32_t kBitmaps = 1u << 3;
constexpr std::uint32_t kEncodings = 1u << 5;
constexpr std::uint32_t kBdfAccelerators = 1u << 8;
constexpr std::uint32_t kCompressedMetrics = 0x100;
constexpr std::uint32_t kMostSignificantByteFirst = 1u << 2;
constexpr std::uint32_t kMostSignificantBitFirst = 1u << 3;

// A reader over one table: its format word says the byte order of what follows.
class TableReader {
public:
  TableReader(std::span<const std::uint8_t> bytes, std::size_t at) : b_(bytes), at_(at) {
    format_ = Raw32(false);
  }
  std::uint32_t format() const { return format_; }
  bool ok() const { return ok_; }
  std::size_t at() const { return at_; }
  void Skip(std::size_t n) { Need(n) ? at_ += n : 0; }
  std::uint8_t U8() { return Need(1) ? b_[at_++] : 0; }
  std::int32_t I32() { return static_cast<std::int32_t>(Raw32(format_ & kMostSignificantByteFirst)); }
  std::int16_t I16() {
    if (!Need(2)) return 0;
    std::uint16_t v = (format_ & kMostSignificantByteFirst) ? b_[at_] << 8 | b_[at_ + 1] : b_[at_] | b_[at_ + 1] << 8;
    at_ += 2;
    return static_cast<std::int16_t>(v);
  }

private:
  bool Need(std::size_t n) {
    ok_ = ok_ && at_ + n <= b_.size();
    return ok_;
  }
  std::uint32_t Raw32(bool bigEndian) {
    if (!Need(4)) return 0;
    const std::uint8_t* p = b_.data() + at_;
    at_ += 4;
    return bigEndian ? std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]
                     : std::uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0];
  }

  std::span<const std::uint8_t> b_;
  std::size_t at_;
  std::uint32_t format_ = 0;
  bool ok_ = true;
};

struct GlyphMetrics {
  int left = 0, right = 0, ascent = 0, descent = 0;
};

// Where each table starts (0 when the file has none of that type).
struct TableDirectory {
  std::size_t accelerators = 0, metrics = 0, bitmaps = 0, encodings = 0;
};

// The header and the table directory are little-endian whatever the tables are.
std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at + 3]) << 24 | b[at + 2] << 16 | b[at + 1] << 8 | b[at];
}

bool ReadDirectory(std::span<const std::uint8_t> b, TableDirectory& dir) {
  if (b.size() < 8 || std::memcmp(b.data(), "\1fcp", 4) != 0) return false;
  const std::uint32_t count = Le32(b, 4);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = 8 + std::size_t{i} * 16;
    if (entry + 16 > b.size()) return false;
    const std::uint32_t type = Le32(b, entry);
    const std::size_t offset = Le32(b, entry + 12);
    if (offset >= b.size()) return false;
    if (type == kBdfAccelerators || (type == kAccelerators && dir.accelerators == 0)) dir.accelerators = offset;
    if (type == kMetrics) dir.metrics = offset;
    if (type == kBitmaps) dir.bitmaps = offset;
    if (type == kEncodings) dir.encodings = offset;
  }
  return dir.accelerators && dir.metrics && dir.bitmaps && dir.encodings;
}

int FontAscent(std::span<const std::uint8_t> b, std::size_t at) {
  TableReader r(b, at);
  r.Skip(8);  // the seven flags and a pad byte
  return r.I32();
}

GlyphMetrics MetricsOf(std::span<const std::uint8_t> b, std::size_t at, int glyph, bool& ok) {
  TableReader r(b, at);
  GlyphMetrics m;
  if (r.format() & kCompressedMetrics) {
    int count = r.I16();
    ok = glyph < count;
    r.Skip(static_cast<std::size_t>(glyph) * 5);
    m.left = r.U8() - 0x80, m.right = r.U8() - 0x80;
    r.Skip(1);
    m.ascent = r.U8() - 0x80, m.descent = r.U8() - 0x80;
  } else {
    int count = r.I32();
    ok = glyph < count;
    r.Skip(static_cast<std::size_t>(glyph) * 12);
    m.left = r.I16(), m.right = r.I16();
    r.I16();
    m.ascent = r.I16(), m.descent = r.I16();
  }
  ok = ok && r.ok();
  return m;
}

// The glyph index of an 8-bit code, or -1.
int GlyphIndex(std::span<const std::uint8_t> b, std::size_t at, int code) {
  TableReader r(b, at);
  int minCode = r.I16(), maxCode = r.I16(), minRow = r.I16(), maxRow = r.I16();
  r.I16();  // the default character
  if (!r.ok() || minRow != 0 || maxRow != 0 || code < minCode || code > maxCode) return -1;
  r.Skip(static_cast<std::size_t>(code - minCode) * 2);
  int index = static_cast<std::uint16_t>(r.I16());
  return r.ok() && index != 0xFFFF ? index : -1;
}

// Copies one glyph's dots into the cell, left-aligned, its baseline at the font's ascent.
bool PlaceGlyph(std::span<const std::uint8_t> b, std::size_t bitmaps, int glyph, const GlyphMetrics& m,
                int fontAscent, std::uint8_t* cell) {
  TableReader r(b, bitmaps);
  const int count = r.I32();
  if (glyph >= count) return false;
  const std::size_t data = r.at() + static_cast<std::size_t>(count) * 4 + 16;  // past offsets and sizes
  r.Skip(static_cast<std::size_t>(glyph) * 4);
  const std::size_t start = data + static_cast<std::uint32_t>(r.I32());
  const std::uint32_t format = r.format();
  const std::size_t pad = std::size_t{1} << (format & 3);
  const int width = m.right - m.left;
  const std::size_t rowBytes = (static_cast<std::size_t>(width + 7) / 8 + pad - 1) / pad * pad;
  const bool msbFirst = format & kMostSignificantBitFirst;
  for (int y = 0; y < m.ascent + m.descent; ++y) {
    const std::size_t at = start + static_cast<std::size_t>(y) * rowBytes;
    if (!r.ok() || at >= b.size()) return false;
    const int row = fontAscent - m.ascent + y;
    if (row < 0 || row >= VgaFont::kHeight || width <= 0) continue;
    std::uint8_t dots = b[at];
    if (!msbFirst) {  // bit 0 is the leftmost dot
      std::uint8_t reversed = 0;
      for (int i = 0; i < 8; ++i) reversed = static_cast<std::uint8_t>(reversed | ((dots >> i) & 1) << (7 - i));
      dots = reversed;
    }
    cell[row] = static_cast<std::uint8_t>(m.left >= 0 ? dots >> m.left : dots << -m.left);
  }
  return true;
}

// Glyphs of our own for the CP437 codes an 8-bit font may lack (the terminal font for DOS
// encodings has no bullet at 07h and no beamed notes at 0Eh).
struct FallbackGlyph {
  int code;
  std::array<std::uint8_t, VgaFont::kHeight> rows;
};
constexpr FallbackGlyph kFallbackGlyphs[] = {
    {0x07, {0, 0, 0, 0, 0, 0, 0x18, 0x3C, 0x3C, 0x18, 0, 0, 0, 0, 0, 0}},
    {0x0E, {0, 0, 0x7F, 0x63, 0x7F, 0x63, 0x63, 0x63, 0x63, 0x67, 0xE7, 0xE6, 0xC0, 0, 0, 0}},
};

}  // namespace

bool ParsePcfFont(std::span<const std::uint8_t> bytes, VgaFont& font, std::string& error) {
  TableDirectory dir;
  if (!ReadDirectory(bytes, dir)) {
    error = "keine PCF-Schrift";
    return false;
  }
  const int ascent = FontAscent(bytes, dir.accelerators);
  font.glyphs.fill(0);
  // Code 0 shows nothing, as on the PC, whatever the font holds there (often its default box).
  for (int code = 1; code < 256; ++code) {
    int glyph = GlyphIndex(bytes, dir.encodings, code);
    if (glyph < 0) {
      for (const FallbackGlyph& fallback : kFallbackGlyphs)
        if (fallback.code == code)
          std::memcpy(font.glyphs.data() + code * VgaFont::kHeight, fallback.rows.data(), VgaFont::kHeight);
      continue;
    }
    bool ok = false;
    GlyphMetrics m = MetricsOf(bytes, dir.metrics, glyph, ok);
    if (!ok || m.right - m.left > 8 || m.ascent + m.descent > VgaFont::kHeight ||
        !PlaceGlyph(bytes, dir.bitmaps, glyph, m, ascent, font.glyphs.data() + code * VgaFont::kHeight)) {
      error = "keine Schrift von 8 x 16 Punkten";
      return false;
    }
  }
  return true;
}

}  // namespace pc
