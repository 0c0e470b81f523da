/*
 * Sets the text mode and places the cursor, keeping the BIOS data area and the VGA in step. A mode
 * set writes the data area values that cursor placement later reads back: page start, columns,
 * active page and controller port. A program that changes those values in between therefore
 * changes where the hardware cursor lands.
 */
#include "platform/bios/video_services.h"

#include "platform/machine/machine.h"

namespace pc {

namespace {

constexpr std::size_t kColourTextBytes = 0x8000;
constexpr std::uint8_t kKeepMemory = 0x80;
constexpr int kPages = 8;

void ClearTextMemory(VideoMemory& video) {
  for (std::size_t i = 0; i < kColourTextBytes; i += 2) {
    video.bytes[i] = ' ';
    video.bytes[i + 1] = 0x07;
  }
}

void SetMode3DataArea(BiosDataArea& bda) {
  bda.Write8(bda::kVideoMode, kTextMode3);
  bda.Write16(bda::kColumns, 80);
  // 80 x 25 cells of two bytes take 4000 bytes, rounded up to 4096 so that eight pages fill the 32
  // KB exactly.
  bda.Write16(bda::kPageSize, 4096);
  bda.Write16(bda::kPageStart, 0);
  for (int page = 0; page < kPages; ++page) bda.Write16(static_cast<std::uint16_t>(bda::kCursorPos + 2 * page), 0);
  bda.Write16(bda::kCursorShape, 0x0607);
  bda.Write8(bda::kActivePage, 0);
  bda.Write16(bda::kCrtcBase, Vga::kCrtcIndexPort);
  bda.Write8(bda::kRowsMinus1, 24);
  bda.Write16(bda::kCharHeight, 16);
}

}  // namespace

void VideoSetMode(Machine& machine, std::uint8_t mode) {
  std::uint8_t number = mode & ~kKeepMemory;
  if (number != 2 && number != kTextMode3) return;
  machine.vga.SetMode3();
  SetMode3DataArea(machine.bda);
  if ((mode & kKeepMemory) == 0) ClearTextMemory(machine.video);
}

void VideoSetCursorPosition(Machine& machine, std::uint8_t page, std::uint8_t row, std::uint8_t column) {
  if (page >= kPages) return;
  machine.bda.Write16(static_cast<std::uint16_t>(bda::kCursorPos + 2 * page),
                      static_cast<std::uint16_t>(row << 8 | column));
  if (page != machine.bda.Read8(bda::kActivePage)) return;
  // The page start is in bytes and the controller counts cells, hence the halving.
  unsigned cell = machine.bda.Read16(bda::kPageStart) / 2u + row * machine.bda.Read16(bda::kColumns) + column;
  std::uint16_t crtc = machine.bda.Read16(bda::kCrtcBase);
  // A word write puts the index in the low byte and the data in the high one: cell 165 (0x00A5)
  // goes out as 0x000E, then 0xA50F.
  machine.bus.Out16(crtc, static_cast<std::uint16_t>(0x0E | (cell & 0xFF00)));
  machine.bus.Out16(crtc, static_cast<std::uint16_t>(0x0F | (cell & 0xFF) << 8));
}

}  // namespace pc
