#pragma once
// The rasterizer: the 720 x 400 picture of VGA text mode, computed from video memory, the display
// registers and the character generator. It is the only place that knows how the screen looks in
// pixels; the window shows its frames and the key scripts write them.
//
// - 80 cells of 9 dots across, 400 scan lines; each scan line shows the memory row and row scan
//   that the scan-out's LineSource names (start address, offset, preset row scan, the split).
// - Pel panning shifts the picture left by 1 to 8 dots (register values 0-7; 8 and above: none);
//   the lower part of the split is shifted too unless attribute 10h bit 5 is set.
// - The ninth dot repeats the eighth for the line-drawing codes C0h-DFh (attribute 10h bit 2),
//   else it is background.
// - Colours: the sixteen of mode 3; with blinking on (attribute 10h bit 3) bit 7 of an attribute
//   blinks the character, which shows 16 frames of 32, and the background takes colours 0-7;
//   with it off the background takes all sixteen.
// - The cursor covers the nine dots of its cell on the scan lines from cursor start to cursor end
//   in the cell's foreground colour, shown 8 frames of 16, wherever its cell is on the screen.
// - With the palette disabled (attribute address bit 5 clear) the picture is black.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/devices/vga_font.h"
#include "platform/machine/display_registers.h"
#include "platform/machine/video_memory.h"

namespace pc {

struct VgaPicture {
  static constexpr int kWidth = 720, kHeight = 400;
  // 0x00RRGGBB, row by row.
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kWidth * kHeight);

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * kWidth + x)]; }
};

void Rasterize(const VideoMemory& video, const DisplayRegisters& registers, const VgaFont& font,
               std::int64_t frameNumber, VgaPicture& picture);

// The picture as a binary PPM image (P6).
std::vector<std::uint8_t> PictureAsPpm(const VgaPicture& picture);

}  // namespace pc
