/*
 * Computes the picture one scan line at a time. Rasterize settles what holds for the whole frame,
 * the blink phases and whether there is a cursor, then asks LineSource for each line's memory
 * address and row scan, and DrawLine walks the cells from there. Nothing is kept between calls:
 * blinking follows from the frame number alone, so equal inputs give equal pictures.
 */
#include "platform/devices/vga_raster.h"

#include <algorithm>
#include <string>

#include "platform/machine/scan_out.h"

namespace pc {

namespace {

constexpr int kDots = 9;
constexpr std::uint32_t kRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr std::int64_t kCharBlinkFrames = 32, kCursorBlinkFrames = 16;

int PanDots(const DisplayRegisters& r, bool belowSplit) {
  if (belowSplit && r.splitIgnoresPanning) return 0;
  return r.pelPanning < 8 ? r.pelPanning + 1 : 0;
}

// The nine dots of one cell on one scan line: bit 8 the leftmost.
unsigned CellDots(const VgaFont& font, std::uint8_t ch, int rowScan, bool lineGraphics) {
  unsigned bits = font.Row(ch, rowScan);
  // For a full row FFh, code C4h gives 1FFh and joins its neighbour, while a letter gives 1FEh and
  // leaves a gap.
  unsigned ninth = lineGraphics && ch >= 0xC0 && ch <= 0xDF ? (bits & 1) : 0;
  return bits << 1 | ninth;
}

struct LineContext {
  const VideoMemory& video;
  const DisplayRegisters& r;
  const VgaFont& font;
  bool charsOn, cursorOn;
  int cursorCell;  // -1: no cursor on this line
};

void DrawLine(const LineContext& c, const ScanLine& source, std::uint32_t* out) {
  int pan = PanDots(c.r, source.belowSplit);
  int x = 0;
  for (int cellIndex = 0; x < VgaPicture::kWidth; ++cellIndex) {
    // Wraps at the end of video memory, so a high start address continues from cell 0 and the read
    // stays in bounds.
    std::uint32_t cell = (source.address + static_cast<std::uint32_t>(cellIndex)) % kVideoCells;
    std::uint8_t ch = c.video.bytes[cell * 2], attr = c.video.bytes[cell * 2 + 1];
    // Attribute 9Fh is white on colour 1 with blinking on, and white on colour 9 with it off.
    int fore = attr & 0x0F, back = c.r.blinkEnabled ? (attr >> 4) & 0x07 : attr >> 4;
    unsigned dots = CellDots(c.font, ch, source.rowScan, c.r.lineGraphics);
    if (c.r.blinkEnabled && (attr & 0x80) && !c.charsOn) dots = 0;
    // Comes after the blink test, so the cursor still shows over a character that is in its hidden
    // phase.
    if (static_cast<int>(cell) == c.cursorCell && c.cursorOn) dots = 0x1FF;
    std::uint32_t fg = kRgb[fore], bg = kRgb[back];
    // Only the first cell loses dots. With a pan of 3 it gives 6, the next 79 cells bring x to
    // 717, and an 81st cell fills the last 3 through the clipped loop below.
    int first = cellIndex == 0 ? pan : 0;
    if (first == 0 && x + kDots <= VgaPicture::kWidth) {
      for (int d = 0; d < kDots; ++d) out[x + d] = (dots >> (kDots - 1 - d)) & 1 ? fg : bg;
      x += kDots;
      continue;
    }
    for (int d = first; d < kDots && x < VgaPicture::kWidth; ++d, ++x) out[x] = (dots >> (kDots - 1 - d)) & 1 ? fg : bg;
  }
}

}  // namespace

void Rasterize(const VideoMemory& video, const DisplayRegisters& r, const VgaFont& font,
               std::int64_t frameNumber, VgaPicture& picture) {
  if (!r.paletteEnabled) {
    std::fill(picture.pixels.begin(), picture.pixels.end(), 0u);
    return;
  }
  // A start line below the end line gives no cursor at all; the shape does not wrap around the
  // cell.
  bool cursorShown = !r.cursorDisabled && r.cursorStart <= r.cursorEnd;
  LineContext c{video, r, font,
                frameNumber % kCharBlinkFrames < kCharBlinkFrames / 2,
                frameNumber % kCursorBlinkFrames < kCursorBlinkFrames / 2, -1};
  for (int y = 0; y < VgaPicture::kHeight; ++y) {
    ScanLine source = LineSource(r, y);
    // Tested against the row scan, not y, so the cursor follows its cell through preset row scan
    // and the split.
    bool cursorLine = cursorShown && source.rowScan >= r.cursorStart && source.rowScan <= r.cursorEnd;
    c.cursorCell = cursorLine ? r.cursorLocation : -1;
    DrawLine(c, source, picture.pixels.data() + static_cast<std::size_t>(y) * VgaPicture::kWidth);
  }
}

// Three bytes a pixel, red first, after a 15-byte header: 864,015 bytes in all.
std::vector<std::uint8_t> PictureAsPpm(const VgaPicture& picture) {
  std::string header = "P6\n" + std::to_string(VgaPicture::kWidth) + " " + std::to_string(VgaPicture::kHeight) + "\n255\n";
  std::vector<std::uint8_t> out(header.begin(), header.end());
  out.reserve(out.size() + picture.pixels.size() * 3);
  for (std::uint32_t p : picture.pixels) {
    out.push_back(static_cast<std::uint8_t>(p >> 16));
    out.push_back(static_cast<std::uint8_t>(p >> 8));
    out.push_back(static_cast<std::uint8_t>(p));
  }
  return out;
}

}  // namespace pc
