#include "platform/host/display/sharp_scale.h"

#include <algorithm>
#include <cstring>

#include "platform/devices/vga_raster.h"

namespace pc::host {

namespace {
constexpr int kWidth = VgaPicture::kWidth, kHeight = VgaPicture::kHeight;

// The 4:3 width of a box of h rows.
int FourThirds(int h) { return (h * 4 + 1) / 3; }

// a x weight + b x (256 - weight), for each colour channel of 0x00RRGGBB.
std::uint32_t Blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  std::uint32_t rest = 256 - weight;
  std::uint32_t redBlue = ((a & 0xFF00FF) * weight + (b & 0xFF00FF) * rest) >> 8;
  std::uint32_t green = ((a & 0x00FF00) * weight + (b & 0x00FF00) * rest) >> 8;
  return (redBlue & 0xFF00FF) | (green & 0x00FF00);
}
}  // namespace

PictureBox FitPicture(int w, int h) {
  PictureBox box;
  box.lineHeight = std::min(h / kHeight, w * 3 / (kHeight * 4));
  if (box.lineHeight >= 1) {
    box.height = kHeight * box.lineHeight;
  } else {
    box.lineHeight = 0;  // smaller than one row a line: scan lines are merged, unevenly
    box.height = std::max(1, std::min(h, w * 3 / 4));
  }
  box.width = std::max(1, std::min(w, FourThirds(box.height)));
  box.x = (w - box.width) / 2;
  box.y = (h - box.height) / 2;
  return box;
}

void StartWindowSize(int usableW, int usableH, int& w, int& h) {
  int lines = usableH >= 3 * kHeight && usableW >= FourThirds(3 * kHeight) ? 3 : 2;
  h = lines * kHeight;
  w = FourThirds(h);
}

void SharpScaler::Configure(const PictureBox& box) {
  box_ = box;
  // Each dot is widened `times` times (at least the box's width in all), then each pixel of the
  // box averages the span of widened dots it covers, which meets at most two dots.
  int times = (box.width + kWidth - 1) / kWidth;
  std::int64_t wide = std::int64_t{kWidth} * times;
  columns_.resize(static_cast<std::size_t>(box.width));
  for (int x = 0; x < box.width; ++x) {
    // The span [from, to) of the widened row, in 1/box.width units of a widened pixel.
    std::int64_t from = x * wide, to = (x + 1) * wide;
    std::int64_t dot = from / (std::int64_t{box.width} * times);
    std::int64_t dotEnd = (dot + 1) * box.width * times;  // where that dot ends
    std::int64_t inside = std::min(to, dotEnd) - from;
    auto weight = static_cast<std::uint16_t>((inside * 256 + (to - from) / 2) / (to - from));
    auto source = static_cast<std::uint16_t>(std::min<std::int64_t>(dot, kWidth - 1));
    if (source == kWidth - 1) weight = 256;
    columns_[static_cast<std::size_t>(x)] = {source, weight};
  }
  rows_.clear();
  if (box.lineHeight == 0)
    for (int y = 0; y < box.height; ++y) rows_.push_back(y * kHeight / box.height);
}

void SharpScaler::ScaleRow(const std::uint32_t* source, std::uint32_t* out) const {
  for (const Column& c : columns_) {
    std::uint32_t left = source[c.source];
    *out++ = c.weight == 256 ? left : Blend(left, source[c.source + 1], c.weight);
  }
}

void SharpScaler::Scale(const std::uint32_t* picture, std::uint32_t* dst, int pitch) const {
  std::size_t rowBytes = static_cast<std::size_t>(box_.width) * sizeof(std::uint32_t);
  if (box_.lineHeight == 0) {
    for (int y = 0; y < box_.height; ++y)
      ScaleRow(picture + rows_[static_cast<std::size_t>(y)] * kWidth, dst + static_cast<std::ptrdiff_t>(y) * pitch);
    return;
  }
  for (int line = 0; line < kHeight; ++line) {
    std::uint32_t* first = dst + static_cast<std::ptrdiff_t>(line) * box_.lineHeight * pitch;
    ScaleRow(picture + line * kWidth, first);
    for (int r = 1; r < box_.lineHeight; ++r) std::memcpy(first + static_cast<std::ptrdiff_t>(r) * pitch, first, rowBytes);
  }
}

}  // namespace pc::host
