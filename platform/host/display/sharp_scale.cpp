#include "platform/host/display/sharp_scale.h"

#include <algorithm>
#include <cstring>

#include "platform/devices/vga_raster.h"

namespace pc::host {

namespace {
constexpr int kWidth = VgaPicture::kWidth, kHeight = VgaPicture::kHeight;

// How far a scan line is looked for in the picture before: a character row of scrolling a frame
// and then some.
constexpr int kMaxShift = 32;

bool SameLine(const std::uint32_t* a, const std::uint32_t* b) {
  return std::memcmp(a, b, kWidth * sizeof(std::uint32_t)) == 0;
}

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
    auto left = static_cast<std::uint16_t>(std::min<std::int64_t>(dot, kWidth - 1));
    auto right = static_cast<std::uint16_t>(weight == 256 || left == kWidth - 1 ? left : left + 1);
    columns_[static_cast<std::size_t>(x)] = {left, right, weight};
  }
  rows_.clear();
  if (box.lineHeight == 0)
    for (int y = 0; y < box.height; ++y) rows_.push_back(y * kHeight / box.height);
}

// Most neighbouring dots of a text are alike (the background): those need no blending.
void SharpScaler::ScaleRow(const std::uint32_t* source, std::uint32_t* out) const {
  for (const Column& c : columns_) {
    std::uint32_t left = source[c.left], right = source[c.right];
    *out++ = left == right ? left : Blend(left, right, c.weight);
  }
}

void SharpScaler::RowsOf(int first, int end, int& rowFirst, int& rowEnd) const {
  if (box_.lineHeight > 0) {
    rowFirst = first * box_.lineHeight;
    rowEnd = end * box_.lineHeight;
    return;
  }
  rowFirst = box_.height;
  rowEnd = 0;
  for (int y = 0; y < box_.height; ++y) {
    int line = rows_[static_cast<std::size_t>(y)];
    if (line >= first && line < end) {
      rowFirst = std::min(rowFirst, y);
      rowEnd = y + 1;
    }
  }
  if (rowEnd < rowFirst) rowEnd = rowFirst;
}

void SharpScaler::ScaleLines(const std::uint32_t* picture, int first, int end, std::uint32_t* dst, int pitch) const {
  std::size_t rowBytes = static_cast<std::size_t>(box_.width) * sizeof(std::uint32_t);
  if (box_.lineHeight == 0) {
    for (int y = 0; y < box_.height; ++y) {
      int line = rows_[static_cast<std::size_t>(y)];
      if (line >= first && line < end) ScaleRow(picture + line * kWidth, dst + static_cast<std::ptrdiff_t>(y) * pitch);
    }
    return;
  }
  for (int line = std::max(first, 0); line < std::min(end, kHeight); ++line) {
    std::uint32_t* row = dst + static_cast<std::ptrdiff_t>(line) * box_.lineHeight * pitch;
    ScaleRow(picture + line * kWidth, row);
    for (int r = 1; r < box_.lineHeight; ++r) std::memcpy(row + static_cast<std::ptrdiff_t>(r) * pitch, row, rowBytes);
  }
}

void SharpScaler::ScaleChanges(const std::uint32_t* before, const std::uint32_t* now, int first, int end,
                               std::uint32_t* dst, int pitch, int& shift) const {
  if (box_.lineHeight == 0) {
    ScaleLines(now, first, end, dst, pitch);
    return;
  }
  // Copies go from rows not yet written: downwards through the picture when it moved up, upwards
  // when it moved down.
  int direction = shift >= 0 ? 1 : -1;
  std::size_t rowBytes = static_cast<std::size_t>(box_.width) * sizeof(std::uint32_t);
  auto line = [](const std::uint32_t* p, int y) { return p + static_cast<std::ptrdiff_t>(y) * kWidth; };
  auto rows = [&](int y) { return dst + static_cast<std::ptrdiff_t>(y) * box_.lineHeight * pitch; };
  auto found = [&](int y, int d) { return d != 0 && y + d >= 0 && y + d < kHeight && SameLine(line(now, y), line(before, y + d)); };
  for (int i = 0; i < end - first; ++i) {
    int y = direction > 0 ? first + i : end - 1 - i;
    if (SameLine(line(now, y), line(before, y))) continue;
    int d = found(y, shift) ? shift : 0;
    for (int step = 1; d == 0 && step <= kMaxShift; ++step)
      if (found(y, step * direction)) d = step * direction;
    if (d == 0) {
      ScaleLines(now, y, y + 1, dst, pitch);
      continue;
    }
    shift = d;
    for (int r = 0; r < box_.lineHeight; ++r)
      std::memcpy(rows(y) + static_cast<std::ptrdiff_t>(r) * pitch, rows(y + d) + static_cast<std::ptrdiff_t>(r) * pitch, rowBytes);
  }
}

}  // namespace pc::host
