#include "platform/host/display/sharp_scale.h"

#include <gtest/gtest.h>

#include "platform/devices/vga_raster.h"

namespace pc::host {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

struct Scaled {
  PictureBox box;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * box.width + x)]; }
};

Scaled ScaleTo(int w, int h, bool alternateRows) {
  VgaPicture picture;
  for (int y = 0; y < VgaPicture::kHeight; ++y)
    for (int x = 0; x < VgaPicture::kWidth; ++x)
      picture.pixels[static_cast<std::size_t>(y * VgaPicture::kWidth + x)] = ((alternateRows ? y : x) % 2 == 0) ? kWhite : 0;
  Scaled out{FitPicture(w, h), {}};
  SharpScaler scaler;
  scaler.Configure(out.box);
  out.pixels.resize(static_cast<std::size_t>(out.box.width * out.box.height));
  scaler.Scale(picture.pixels.data(), out.pixels.data(), out.box.width);
  return out;
}

// How wide each dot of the first row came out, for a picture of alternating white and black
// columns: a column blended of two dots gives each its share. The dots are wider than a pixel, so a
// column meets at most two.
std::vector<double> DotWidths(const Scaled& s) {
  std::vector<double> widths(VgaPicture::kWidth + 1);
  std::size_t dot = 0;
  for (int x = 0; x < s.box.width; ++x) {
    double white = (s.At(x, 0) & 0xFF) / 255.0;
    double mine = dot % 2 == 0 ? white : 1 - white;
    widths[dot] += mine;
    if (mine < 1) widths[++dot] += 1 - mine;
  }
  widths.pop_back();
  return widths;
}

TEST(SharpScale, BoxesKeepFourThirdsWithWholeRowsAScanLine) {
  struct Case { int w, h, x, y, width, height, lineHeight; };
  for (const Case& c : {Case{1067, 800, 0, 0, 1067, 800, 2}, Case{1600, 1200, 0, 0, 1600, 1200, 3},
                        Case{1920, 1080, 426, 140, 1067, 800, 2}, Case{1280, 1024, 106, 112, 1067, 800, 2},
                        Case{3840, 2160, 586, 80, 2667, 2000, 5}, Case{800, 600, 133, 100, 533, 400, 1},
                        Case{2000, 800, 466, 0, 1067, 800, 2}, Case{640, 300, 120, 0, 400, 300, 0}}) {
    PictureBox box = FitPicture(c.w, c.h);
    EXPECT_EQ(box.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(box.y, c.y) << c.w << "x" << c.h;
    EXPECT_EQ(box.width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(box.height, c.height) << c.w << "x" << c.h;
    EXPECT_EQ(box.lineHeight, c.lineHeight) << c.w << "x" << c.h;
  }
  int w = 0, h = 0;
  StartWindowSize(1920, 1050, w, h);
  EXPECT_EQ(w * 1000 + h, 1067 * 1000 + 800);
  StartWindowSize(2560, 1400, w, h);
  EXPECT_EQ(w * 10000 + h, 1600 * 10000 + 1200);
}

// Alternating one-pixel lines: every scan line is equally high, every dot equally wide within
// the blending of one pixel at its edges.
TEST(SharpScale, AlternatingLinesStayEvenAtEverySize) {
  for (auto [w, h] : {std::pair{1067, 800}, std::pair{1600, 1200}, std::pair{1920, 1080}, std::pair{1280, 1024},
                      std::pair{3840, 2160}, std::pair{1400, 1000}}) {
    Scaled rows = ScaleTo(w, h, true);
    for (int y = 0; y < rows.box.height; ++y)
      ASSERT_EQ(rows.At(rows.box.width / 3, y), (y / rows.box.lineHeight) % 2 == 0 ? kWhite : 0u) << w << "x" << h << " row " << y;
    Scaled columns = ScaleTo(w, h, false);
    std::vector<double> widths = DotWidths(columns);
    for (std::size_t i = 0; i < widths.size(); ++i)
      ASSERT_NEAR(widths[i], columns.box.width / 720.0, 0.02) << w << "x" << h << " dot " << i;
  }
}

// Drawing only what changed, with lines that moved copied within the box, gives the picture a
// full scaling gives, for a picture moving up, moving down and changing in place.
TEST(SharpScale, DrawingChangesMatchesDrawingAll) {
  auto page = [](int top) {
    VgaPicture p;
    for (int y = 0; y < VgaPicture::kHeight; ++y)
      for (int x = 0; x < VgaPicture::kWidth; ++x)
        p.pixels[static_cast<std::size_t>(y * VgaPicture::kWidth + x)] =
            y >= 384 ? 0x00AAAA : (((x / 9) * 7 + (y + top) * 13) % 11 < 5 ? 0xFFFF55 : 0x0000AA);
    return p;
  };
  SharpScaler scaler;
  scaler.Configure(FitPicture(1067, 800));
  const int w = scaler.box().width, h = scaler.box().height;
  std::vector<std::uint32_t> drawn(static_cast<std::size_t>(w * h)), full(drawn.size());
  VgaPicture before = page(0);
  scaler.Scale(before.pixels.data(), drawn.data(), w);
  int shift = 0;
  for (int top : {16, 32, 33, 20, 20, 0}) {
    VgaPicture now = page(top);
    if (top == 20) now.pixels[5000] = 0xFFFFFF;  // a change in place
    scaler.ScaleChanges(before.pixels.data(), now.pixels.data(), 0, VgaPicture::kHeight, drawn.data(), w, shift);
    scaler.Scale(now.pixels.data(), full.data(), w);
    ASSERT_EQ(drawn, full) << "top " << top;
    before = now;
  }
}

}  // namespace
}  // namespace pc::host
