/*
 * Turns a position in pixels and scan lines into VGA register values and writes them through the
 * machine's port bus. InitVirtualScreen leaves the geometry in the BIOS data area and the window's
 * base cell in VgaState; SetScrollPosition reads both back, so a scroll relies on that set-up
 * having succeeded. lastScan carries the row scan from one scroll to the next.
 */
#include "viewer/display/vga_ops.h"

#include "platform/bios/video_services.h"
#include "platform/machine/machine.h"

namespace sivo {

namespace {

constexpr std::uint16_t kAttributePort = 0x3C0;
constexpr std::uint8_t kOffset = 0x13, kPresetRowScan = 0x08, kStartHigh = 0x0C, kStartLow = 0x0D,
                       kCursorStart = 0x0A, kCursorEnd = 0x0B, kLineCompare = 0x18, kOverflow = 0x07,
                       kMaxScanLine = 0x09;
constexpr std::uint8_t kPanningWithPalette = 0x33;  // register 13h, bit 5 keeps the palette on
constexpr std::uint8_t kModeControlWithPalette = 0x30;  // register 10h, the same bit 5
constexpr std::uint16_t kAttributeReadPort = 0x3C1;
constexpr std::uint8_t kSplitNotPanned = 0x20;  // mode control bit 5: pel panning stops at the split
constexpr std::uint8_t kRetrace = 0x08;
constexpr int kVisibleColumns = 80, kVisibleRows = 25, kWindowRows = 24;

std::uint16_t CrtcPort(pc::Machine& m) { return m.bda.Read16(pc::bda::kCrtcBase); }

// One 16-bit write: the index in the low byte, the value in the high byte.
void CrtcWrite16(pc::Machine& m, std::uint16_t port, std::uint8_t index, std::uint8_t value) {
  m.bus.Out16(port, static_cast<std::uint16_t>(index | (value << 8)));
}

// The end of a vertical retrace: Input Status 1 bit 3 set, then clear.
void WaitRetraceEnd(pc::Machine& m, std::uint16_t status) {
  while (!(m.bus.In8(status) & kRetrace)) {
  }
  while (m.bus.In8(status) & kRetrace) {
  }
}

// The status line below the split stands still while the text above it pans: mode control bit 5,
// read and written back with the flip-flop put in its address state by a read of Input Status 1.
void KeepSplitUnpanned(pc::Machine& m) {
  m.bus.In8(static_cast<std::uint16_t>(CrtcPort(m) + 6));
  m.bus.Out8(kAttributePort, kModeControlWithPalette);
  // Reading the data port does not toggle the flip-flop, so the write that follows still lands in
  // register 10h as data.
  auto mode = static_cast<std::uint8_t>(m.bus.In8(kAttributeReadPort) | kSplitNotPanned);
  m.bus.Out8(kAttributePort, mode);
}

}  // namespace

bool InitVirtualScreen(pc::Machine& machine, VgaState& vga, std::int16_t columns, std::int16_t rows,
                       std::int16_t base) {
  // The size must exceed the display both ways. 32768 cells fill 64 KB at two bytes each, and 256
  // rows are the most whose count less one fits the BIOS byte.
  bool fits = columns >= 0 && rows >= 0 && columns > kVisibleColumns && rows > kVisibleRows &&
              columns * rows <= 32768 && rows <= 256;
  if (fits) {
    machine.bda.Write16(pc::bda::kPageSize, static_cast<std::uint16_t>(columns * rows));
    machine.bda.Write16(pc::bda::kColumns, static_cast<std::uint16_t>(columns));
    machine.bda.Write8(pc::bda::kRowsMinus1, static_cast<std::uint8_t>(rows - 1));
    CrtcWrite16(machine, CrtcPort(machine), kOffset, static_cast<std::uint8_t>(columns / 2));
    KeepSplitUnpanned(machine);
  }
  // Stored for a refused size too, so a false return still replaces the base.
  vga.lastScan = 0;
  vga.startBase = static_cast<std::uint16_t>(base);
  return fits;
}

bool SetScrollPosition(pc::Machine& machine, VgaState& vga, std::int16_t pan, std::int16_t fine) {
  if (pan < 0 || fine < 0) return false;
  // A character cell is 9 pixels wide, and the panning register takes 8 for no shift and 0 to 7
  // for a shift of 1 to 8: pan 10 gives column 1, pel 1, panning 0.
  int column = pan / 9, pel = pan % 9;
  auto panning = static_cast<std::uint8_t>(pel == 0 ? 8 : pel - 1);
  int columns = machine.bda.Read16(pc::bda::kColumns);
  if (column + kVisibleColumns > columns) return false;
  int height = machine.bda.Read16(pc::bda::kCharHeight);
  if (height == 0) return false;
  int row = fine / height, scan = fine % height;
  if (row >= 256 || scan >= 256) return false;
  // With 26 rows the byte holds 25: row 1 passes (1 + 24), row 2 is refused.
  if (row + kWindowRows > machine.bda.Read8(pc::bda::kRowsMinus1)) return false;
  auto start = static_cast<std::uint16_t>(row * columns + column + vga.startBase);

  std::uint16_t crtc = CrtcPort(machine);
  WaitRetraceEnd(machine, static_cast<std::uint16_t>(crtc + 6));
  // Keeps an interrupt handler from coming between the index and data writes on the attribute
  // port.
  machine.DisableInterrupts();
  CrtcWrite16(machine, crtc, kStartHigh, static_cast<std::uint8_t>(start >> 8));
  CrtcWrite16(machine, crtc, kStartLow, static_cast<std::uint8_t>(start & 0xFF));
  // The start address is taken up at a retrace, so a changed row scan is held back until the next
  // one has passed.
  if (scan != vga.lastScan) WaitRetraceEnd(machine, static_cast<std::uint16_t>(crtc + 6));
  vga.lastScan = static_cast<std::uint16_t>(scan);
  CrtcWrite16(machine, crtc, kPresetRowScan, static_cast<std::uint8_t>(scan));
  machine.bus.Out8(kAttributePort, kPanningWithPalette);
  machine.bus.Out8(kAttributePort, panning);
  machine.EnableInterrupts();
  return true;
}

// Bits 0 to 7 go to register 18h, bit 8 and bit 9 into registers that hold other settings too,
// hence the read, change and write back. 384 is 0x180: 0x80, then 1, then 0.
void SetLineCompare(pc::Machine& machine, std::uint16_t scanLine) {
  constexpr std::uint16_t kIndex = 0x3D4, kData = 0x3D5;
  CrtcWrite16(machine, kIndex, kLineCompare, static_cast<std::uint8_t>(scanLine & 0xFF));
  machine.bus.Out8(kIndex, kOverflow);
  std::uint8_t overflow = machine.bus.In8(kData);
  overflow = static_cast<std::uint8_t>((overflow & ~0x10) | (((scanLine >> 8) & 1) << 4));
  machine.bus.Out8(kData, overflow);
  machine.bus.Out8(kIndex, kMaxScanLine);
  std::uint8_t maxScan = machine.bus.In8(kData);
  maxScan = static_cast<std::uint8_t>((maxScan & ~0x40) | (((scanLine >> 9) & 1) << 6));
  machine.bus.Out8(kData, maxScan);
}

// Both bytes go out unmasked, so a first of 0x20 sets the bit that switches the cursor off.
void SetCursorShape(pc::Machine& machine, std::uint8_t first, std::uint8_t last) {
  machine.bus.Out8(0x3D4, kCursorStart);
  machine.bus.Out8(0x3D5, first);
  machine.bus.Out8(0x3D4, kCursorEnd);
  machine.bus.Out8(0x3D5, last);
}

void SetCursorPosition(pc::Machine& machine, std::uint8_t column, std::uint8_t windowRow) {
  pc::VideoSetCursorPosition(machine, 0, static_cast<std::uint8_t>(windowRow + 1), column);
}

void SetTextMode(pc::Machine& machine) { pc::VideoSetMode(machine, pc::kTextMode3); }

}  // namespace sivo
