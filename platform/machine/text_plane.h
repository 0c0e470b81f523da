#pragma once
// The text plane a program has set up, as the BIOS data area describes it: where its first cell
// lies in video memory (the page start), how many cells a row of memory holds (the columns) and
// how many rows it has. Mode 3 gives page 0 of 80 x 25; a program that makes the plane wider or
// taller (a virtual screen) changes the stride every console operation uses. Offsets wrap inside
// video memory, so no description a program writes can reach outside it.
#include <cstddef>
#include <cstdint>

#include "platform/machine/bios_data_area.h"
#include "platform/machine/video_memory.h"

namespace pc {

struct TextPlane {
  std::size_t base = 0;  // byte offset of cell (0, 0)
  int columns = 80;
  int rows = 25;

  static TextPlane Of(const BiosDataArea& bda) {
    return {static_cast<std::size_t>(bda.Read16(bda::kPageStart) & 0xFFFE), bda.Read16(bda::kColumns),
            bda.Read8(bda::kRowsMinus1) + 1};
  }
  // Byte offset of a cell (0-based column and row), wrapped into video memory.
  std::size_t Offset(int col0, int row0) const {
    return (base + static_cast<std::size_t>(row0 * columns + col0) * 2) % VideoMemory::kSize;
  }
  // Cell address as the CRT controller counts it (start address, cursor location).
  std::uint16_t CellAddress(int col0, int row0) const {
    return static_cast<std::uint16_t>(Offset(col0, row0) / 2);
  }
};

// The cells of the text plane, read and written by column and row (0-based).
class TextScreen {
public:
  TextScreen(VideoMemory& video, const BiosDataArea& bda) : video_(video), bda_(bda) {}

  TextPlane Plane() const { return TextPlane::Of(bda_); }
  std::uint8_t Char(int col0, int row0) const { return video_.bytes[Plane().Offset(col0, row0)]; }
  std::uint8_t Attr(int col0, int row0) const { return video_.bytes[Plane().Offset(col0, row0) + 1]; }
  void Set(int col0, int row0, std::uint8_t ch, std::uint8_t attr) {
    std::size_t at = Plane().Offset(col0, row0);
    video_.bytes[at] = ch;
    video_.bytes[at + 1] = attr;
  }
  // The bytes of `cells` cells from (col0, row0) on, when they lie in one piece of video memory
  // (always, unless a plane runs past its end); null otherwise.
  std::uint8_t* Span(int col0, int row0, int cells) {
    std::size_t at = Plane().Offset(col0, row0);
    if (at + static_cast<std::size_t>(cells) * 2 > VideoMemory::kSize) return nullptr;
    return video_.bytes.data() + at;
  }

private:
  VideoMemory& video_;
  const BiosDataArea& bda_;
};

}  // namespace pc
