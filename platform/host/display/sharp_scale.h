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
  void Scale(const std::uint32_t* picture, std::uint32_t* dst, int pitch) const { ScaleLines(picture, 0, 400, dst, pitch); }
  // Only the rows that scan lines [first, end) of the picture become; dst is the box's top left.
  void ScaleLines(const std::uint32_t* picture, int first, int end, std::uint32_t* dst, int pitch) const;
  // The same where dst shows `before` scaled already: a scan line of `now` that `before` held a
  // few lines further down (or up) is copied from there in dst, not scaled again, as when the
  // picture scrolls. `shift` carries the distance found from frame to frame (positive: moved
  // up). Lines equal to before's at their place are left alone.
  void ScaleChanges(const std::uint32_t* before, const std::uint32_t* now, int first, int end, std::uint32_t* dst,
                    int pitch, int& shift) const;
  // The box's rows that scan lines [first, end) become: [rowFirst, rowEnd).
  void RowsOf(int first, int end, int& rowFirst, int& rowEnd) const;
  const PictureBox& box() const { return box_; }

private:
  void ScaleRow(const std::uint32_t* source, std::uint32_t* out) const;

  PictureBox box_{};
  struct Column {
    std::uint16_t left, right;  // the dots it meets (the same one where it meets one)
    std::uint32_t weight;       // the left one's share of 256
  };
  std::vector<Column> columns_;
  std::vector<int> rows_;  // the scan line of each row, where the box is lower than 400
};

}  // namespace pc::host
