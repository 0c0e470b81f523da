#include "viewer/display/text_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/machine/machine.h"
#include "viewer/fatal_error.h"

namespace sivo {

namespace {

std::uint8_t* WindowMemory(Viewer& v, int windowRow) {
  return v.machine.video.bytes.data() + kWindowOffset + windowRow * kRowBytes;
}

int RingRow(const Viewer& v, int windowRow) { return (v.view.ringTop + windowRow) % kWindowRows; }

// CP437 box characters of the window frames.
constexpr char kTopLeft = '\xDA', kHorizontal = '\xC4', kTopRight = '\xB7', kVertical = '\xB3',
               kDoubleVertical = '\xBA', kBottomLeft = '\xD4', kDoubleHorizontal = '\xCD',
               kBottomRight = '\xBC';

// One row of a window's frame: its first character, `width` of the fill, its last character.
std::string FrameRow(char first, char fill, std::size_t width, char last) {
  std::string row(width + 2, fill);
  row.front() = first;
  row.back() = last;
  return row;
}

}  // namespace

void RenderLine(Viewer& v, int windowRow, std::uint8_t attribute, std::string_view text, bool show) {
  std::uint8_t* row = v.ring.Row(RingRow(v, windowRow));
  std::size_t n = std::min<std::size_t>(text.size(), kVirtualColumns);
  for (std::size_t i = 0; i < kVirtualColumns; ++i) {
    row[2 * i] = i < n ? static_cast<std::uint8_t>(text[i]) : 0;
    row[2 * i + 1] = attribute;
  }
  if (show) std::memcpy(WindowMemory(v, windowRow), row, kRowBytes);
}

void RenderLines(Viewer& v, std::int32_t first, std::int32_t last, bool show) {
  if (last < first) return;
  LinePlace place{};
  bool placed = false;
  for (std::int32_t line = first; line <= last; ++line) {
    std::int64_t windowRow = std::int64_t{line} - v.view.topLine;
    std::string_view text;
    // Lines past the text show as empty without a lookup, so a chain that ends with the text is
    // never walked beyond it.
    if (line >= 0 && line < v.store.lineCount) {
      if (!placed) {
        place = LineAt(v.store, line);
        if (!place.block) FatalError(v.machine, "Falsche Textstelle 3");
        placed = true;
      } else {
        place = NextPlace(v.store, place);
        if (!place.block) FatalError(v.machine, "Falsche Textstelle 4");
      }
      text = place.Text();
    }
    if (windowRow < 0 || windowRow >= kWindowRows) continue;
    std::uint8_t attribute = v.mark.Holds(line) ? v.options.markedColour : v.options.textColour;
    RenderLine(v, static_cast<int>(windowRow), attribute, text, show);
  }
}

void ShowRing(Viewer& v) {
  SetScrollPosition(v.machine, v.vga, v.view.panOffset, v.view.fineOffset);
  UpdatePositionMarker(v);
  std::uint8_t* memory = WindowMemory(v, 0);
  std::size_t topPart = static_cast<std::size_t>(kWindowRows - v.view.ringTop) * kRowBytes;
  std::memcpy(memory, v.ring.Row(v.view.ringTop), topPart);
  std::memcpy(memory + topPart, v.ring.Row(0), static_cast<std::size_t>(v.view.ringTop) * kRowBytes);
  v.positionUpdate = false;
}

void ScrollRowsDown(Viewer& v, int rows) {
  v.view.ringTop = static_cast<std::uint8_t>((v.view.ringTop + rows) % kWindowRows);
  RenderLines(v, v.view.topLine + kWindowRows - rows, v.view.topLine + kWindowRows - 1, false);
  ShowRing(v);
}

void ScrollRowsUp(Viewer& v, int rows) {
  int top = v.view.ringTop - rows % kWindowRows;
  v.view.ringTop = static_cast<std::uint8_t>(top < 0 ? top + kWindowRows : top);
  RenderLines(v, v.view.topLine, v.view.topLine + rows, false);
  ShowRing(v);
}

void UpdatePositionMarker(Viewer& v) {
  // 64-bit: a long text's line number times 384 passes 32 bits.
  std::int64_t b = std::int64_t{v.view.topLine} * kSplitScanLine / (v.store.lineCount - 24) + v.view.fineOffset;
  SetCursorPosition(v.machine, static_cast<std::uint8_t>(v.view.panOffset / 9 + 79),
                    static_cast<std::uint8_t>(b / kMarkerCellHeight));
  auto scan = static_cast<std::uint8_t>(b % kMarkerCellHeight);
  SetCursorShape(v.machine, scan, scan);
}

void WriteAt(Viewer& v, int column, int windowRow, std::uint8_t attribute, std::string_view text) {
  std::uint8_t* row = WindowMemory(v, windowRow);
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t cell = static_cast<std::size_t>(column) + i;
    if (cell >= kVirtualColumns) break;
    row[2 * cell] = static_cast<std::uint8_t>(text[i]);
    row[2 * cell + 1] = attribute;
  }
}

void WriteStatus(Viewer& v, int column, std::uint8_t attribute, std::string_view text) {
  if (column < 0 || column > 79) return;
  text = text.substr(0, static_cast<std::size_t>(80 - column));
  std::uint8_t cells[160];
  for (std::size_t i = 0; i < text.size(); ++i) {
    cells[2 * i] = static_cast<std::uint8_t>(text[i]);
    cells[2 * i + 1] = attribute;
  }
  std::memcpy(v.machine.video.bytes.data() + 2 * column, cells, 2 * text.size());
}

void PaintAttributes(Viewer& v, int column, int windowRow, int count, std::uint8_t attribute) {
  std::uint8_t* memory = v.machine.video.bytes.data() + kWindowOffset;
  for (int k = 0; k < count; ++k) {
    long cell = long{windowRow} * kVirtualColumns + column - 1 + k;
    if (cell >= 0 && cell < long{kWindowRows} * kVirtualColumns) memory[2 * cell + 1] = attribute;
  }
}

void DrawFrame(Viewer& v, int left, int top, int right, int bottom) {
  RenderLines(v, v.view.topLine, v.view.topLine + kWindowRows - 1, true);
  std::size_t w = static_cast<std::size_t>(std::max(0, right - left));
  std::uint8_t colour = v.options.menuColour;
  WriteAt(v, left, top, colour, FrameRow(kTopLeft, kHorizontal, w, kTopRight));
  for (int row = top + 1; row < bottom; ++row)
    WriteAt(v, left, row, colour, FrameRow(kVertical, ' ', w, kDoubleVertical));
  WriteAt(v, left, bottom, colour, FrameRow(kBottomLeft, kDoubleHorizontal, w, kBottomRight));
}

int DrawMenuWindow(Viewer& v, int bottom, std::span<const WindowLine> lines) {
  const int a = v.view.panOffset / 9;
  DrawFrame(v, a + 10, 1, a + 60, bottom);
  for (const WindowLine& line : lines) WriteAt(v, a + 13, line.row, v.options.menuColour, line.text);
  return a;
}

void Recolour(Viewer& v) {
  std::uint8_t* memory = v.machine.video.bytes.data() + kWindowOffset;
  for (int cell = 0; cell < kWindowRows * kVirtualColumns; ++cell) {
    std::uint8_t& attribute = memory[2 * cell + 1];
    if (attribute == v.appliedMenuColour) attribute = v.options.menuColour;
    if (attribute == v.appliedInfoColour) attribute = v.options.infoColour;
  }
  v.appliedMenuColour = v.options.menuColour;
  v.appliedInfoColour = v.options.infoColour;
}

void WaitForKeyPress(pc::Machine& machine) {
  // As "repeat until KeyPressed", asleep between the looks. A look that found nothing is followed
  // by a poll point, so that the sources see it before the machine sleeps (a key script's screen
  // items wait for such a look).
  pc::Keyboard& keyboard = machine.keyboard;
  machine.WaitUntil(pc::kForever, [&machine, &keyboard] {
    if (keyboard.KeyPressed()) return true;
    // The look above lets the next typed key in at this poll point: it must be seen now, as
    // nothing wakes the wait for a key that is already in the buffer.
    machine.Poll();
    return keyboard.KeyPressed() || keyboard.NoMoreKeys();
  });
}

}  // namespace sivo
