#pragma once
// How the window shows the 720 x 400 picture: in a 4:3 box, as a monitor showed it, with every
// scan line the same height. Vertically each scan line becomes a whole number of rows (the
// largest that fits); horizontally the picture is widened by a whole number of times and then
// smoothly narrowed to the box's width, so each dot is a run of one width, blended with its
// neighbour over at most one pixel at each edge. A one-scan-line step thus moves the whole text
// by the same amount everywhere. What the window has beyond the box is black.
#include <cstdint>
#include <vector>

namespace pc::host {

struct PictureBox {
  int x = 0, y = 0, width = 0, height = 0;
  int lineHeight = 1;  // rows per scan line; 0 where even one row a line does not fit
};

// The box for a window of w x h pixels.
PictureBox FitPicture(int w, int h);

// The window's size at start: the box for two rows a scan line, or three where the screen
// (usableW x usableH) holds that.
void StartWindowSize(int usableW, int usableH, int& w, int& h);

// Scales pictures of 720 x 400 into a box; the tables are made once for each box size.
class SharpScaler {
public:
  void Configure(const PictureBox& box);
  // Writes the box's width x height pixels (0x00RRGGBB) at dst, rows pitch pixels apart.
  void Scale(const std::uint32_t* picture, std::uint32_t* dst, int pitch) const;
  const PictureBox& box() const { return box_; }

private:
  void ScaleRow(const std::uint32_t* source, std::uint32_t* out) const;

  PictureBox box_{};
  struct Column {
    std::uint16_t source;  // the dot on the left
    std::uint16_t weight;  // its share of 256; the rest is the dot after it
  };
  std::vector<Column> columns_;
  std::vector<int> rows_;  // the scan line of each row, where the box is lower than 400
};

}  // namespace pc::host
