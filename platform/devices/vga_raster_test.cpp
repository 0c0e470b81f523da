#include "platform/devices/vga_raster.h"

#include <gtest/gtest.h>

#include "platform/machine/scan_out.h"

namespace pc {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlue = 0x0000AA, kBlack = 0;
constexpr std::uint8_t kBar = 'I', kLine = 0xC4, kRule = 'R';

// A test font: 'I' is one dot wide at the left on every scan line, C4h and 'R' fill scan line 8
// with eight dots, anything else is blank.
VgaFont TestFont() {
  VgaFont f;
  for (int s = 0; s < VgaFont::kHeight; ++s) f.glyphs[kBar * 16 + s] = 0x80;
  f.glyphs[kLine * 16 + 8] = 0xFF;
  f.glyphs[kRule * 16 + 8] = 0xFF;
  return f;
}

// Memory of the viewer's shape: 160 cells a row, every cell white on blue, 'I' at column 1 of
// every row, and each row's number in its first cell.
VideoMemory Memory() {
  VideoMemory v;
  for (std::size_t cell = 0; cell < kVideoCells; ++cell) {
    v.bytes[cell * 2] = cell % 160 == 1 ? kBar : ' ';
    v.bytes[cell * 2 + 1] = 0x1F;
  }
  return v;
}

void SetCell(VideoMemory& v, std::uint32_t cell, std::uint8_t ch, std::uint8_t attr = 0x1F) {
  v.bytes[cell * 2] = ch;
  v.bytes[cell * 2 + 1] = attr;
}

DisplayRegisters Wide() {
  DisplayRegisters r;
  r.offset = 80;
  r.cursorDisabled = true;
  return r;
}

std::uint32_t Pixel(const VideoMemory& v, const DisplayRegisters& r, int x, int y, std::int64_t frame = 0) {
  static const VgaFont font = TestFont();
  VgaPicture picture;
  Rasterize(v, r, font, frame, picture);
  return picture.At(x, y);
}

TEST(VgaRaster, PanningShiftsByDotsAndTheStartAddressByCells) {
  VideoMemory v = Memory();
  DisplayRegisters r = Wide();
  // Unpanned (register 8): the bar of cell 1 is dot 9.
  EXPECT_EQ(Pixel(v, r, 9, 0), kWhite);
  EXPECT_EQ(Pixel(v, r, 8, 0), kBlue);
  r.pelPanning = 0;  // pan 1
  EXPECT_EQ(Pixel(v, r, 8, 0), kWhite);
  EXPECT_EQ(Pixel(v, r, 9, 0), kBlue);
  r.pelPanning = 7;  // pan 8
  EXPECT_EQ(Pixel(v, r, 1, 0), kWhite);
  r.pelPanning = 8;  // pan 9: one cell by the start address
  r.startAddress = 1;
  EXPECT_EQ(Pixel(v, r, 0, 0), kWhite);
  EXPECT_EQ(Pixel(v, r, 719, 399), kBlue);
}

TEST(VgaRaster, PresetRowScanAndTheSplit) {
  VideoMemory v = Memory();
  SetCell(v, 0, kRule);          // memory row 0 (the status line): a rule on scan line 8
  SetCell(v, 160, kRule, 0x4E);  // memory row 1: the same in yellow on red
  DisplayRegisters r = Wide();
  r.startAddress = 160;
  r.lineCompare = 384;
  EXPECT_EQ(Pixel(v, r, 0, 8), 0xFFFF55);
  r.presetRowScan = 15;  // scan line 15 of row 1 at the top, its rule 9 lines up and away
  EXPECT_EQ(Pixel(v, r, 0, 0), 0xAA0000);
  EXPECT_EQ(Pixel(v, r, 0, 8), kBlue);
  // Scan line 384 still belongs to the window; from 385 on memory from 0, row scan 0, so the
  // status line's rule is on line 385 + 8.
  EXPECT_EQ(Pixel(v, r, 0, 385 + 8), kWhite);
  EXPECT_EQ(Pixel(v, r, 0, 384 + 8), kBlue);
  r.pelPanning = 0;  // the lower part pans with the upper one ...
  EXPECT_EQ(Pixel(v, r, 8, 386), kWhite);
  r.splitIgnoresPanning = true;  // ... unless 10h bit 5 holds it still
  EXPECT_EQ(Pixel(v, r, 9, 386), kWhite);
  EXPECT_EQ(Pixel(v, r, 8, 386), kBlue);
}

TEST(VgaRaster, NinthDotRepeatsOnlyForLineDrawingCodes) {
  VideoMemory v = Memory();
  SetCell(v, 0, kLine);
  SetCell(v, 2, kRule);
  DisplayRegisters r = Wide();
  EXPECT_EQ(Pixel(v, r, 8, 8), kWhite);    // C4h: the ninth dot joins the line
  EXPECT_EQ(Pixel(v, r, 18 + 7, 8), kWhite);
  EXPECT_EQ(Pixel(v, r, 18 + 8, 8), kBlue);  // 'R': a gap
  r.lineGraphics = false;
  EXPECT_EQ(Pixel(v, r, 8, 8), kBlue);
}

TEST(VgaRaster, CursorShapeLocationAndBlink) {
  VideoMemory v = Memory();
  DisplayRegisters r;  // mode 3: lines 13-14, cell 0
  r.cursorLocation = 80 + 3;  // row 1, column 3 at 80 cells a row
  EXPECT_EQ(Pixel(v, r, 27, 16 + 13), kWhite);
  EXPECT_EQ(Pixel(v, r, 35, 16 + 14), kWhite);
  EXPECT_EQ(Pixel(v, r, 27, 16 + 12), kBlue);
  EXPECT_EQ(Pixel(v, r, 27, 16 + 15), kBlue);
  EXPECT_EQ(Pixel(v, r, 27, 16 + 13, 8), kBlue);  // off for 8 frames of 16
  EXPECT_EQ(Pixel(v, r, 27, 16 + 13, 16), kWhite);
  r.cursorDisabled = true;
  EXPECT_EQ(Pixel(v, r, 27, 16 + 13), kBlue);
}

TEST(VgaRaster, BlinkingCharactersAndTheSixteenBackgrounds) {
  VideoMemory v = Memory();
  SetCell(v, 0, kBar, 0x9F);  // blinking white on blue
  DisplayRegisters r = Wide();
  EXPECT_EQ(Pixel(v, r, 0, 0, 15), kWhite);
  EXPECT_EQ(Pixel(v, r, 0, 0, 16), kBlue);  // hidden for 16 frames of 32
  EXPECT_EQ(Pixel(v, r, 0, 0, 32), kWhite);
  r.blinkEnabled = false;  // bit 7 is then a bright background
  EXPECT_EQ(Pixel(v, r, 1, 0, 16), 0x5555FF);
  r.paletteEnabled = false;
  EXPECT_EQ(Pixel(v, r, 0, 0), kBlack);
}

TEST(VgaRaster, PpmHeaderAndSize) {
  VgaPicture picture;
  picture.pixels[0] = 0x123456;
  std::vector<std::uint8_t> ppm = PictureAsPpm(picture);
  std::string header = "P6\n720 400\n255\n";
  ASSERT_EQ(ppm.size(), header.size() + 720u * 400u * 3u);
  EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + static_cast<long>(header.size())), header);
  EXPECT_EQ(ppm[header.size()], 0x12);
  EXPECT_EQ(ppm[header.size() + 2], 0x56);
}

}  // namespace
}  // namespace pc
