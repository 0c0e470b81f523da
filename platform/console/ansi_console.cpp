#include "platform/console/ansi_console.h"

#include <algorithm>

#include "platform/console/screen_cells.h"
#include "platform/machine/machine.h"
#include "platform/types/cp437.h"

namespace pc {

namespace {
constexpr int kLastCol = kScreenColumns - 1;
constexpr int kLastRow = kScreenRows - 1;
constexpr int kMaxRepeat = kScreenColumns * kScreenRows;  // REP never needs more than a screen

// The line-drawing set for the characters 0x5F to 0x7E, as CP437 glyphs (the scan lines o p r s
// as the horizontal line, the control pictures as shades).
constexpr std::uint8_t kLineDrawingFirst = 0x5F;
constexpr std::uint8_t kLineDrawing[32] = {
    ' ',  0x04, 0xB1, 0xB2, 0xB2, 0xB2, 0xB2, 0xF8,  // _ ` a b c d e f
    0xF1, 0xB0, 0xB2, 0xD9, 0xBF, 0xDA, 0xC0, 0xC5,  // g h i j k l m n
    0xC4, 0xC4, 0xC4, 0xC4, 0xC4, 0xC3, 0xB4, 0xC1,  // o p q r s t u v
    0xC2, 0xB3, 0xF3, 0xF2, 0xE3, 0xD8, 0x9C, 0xFA,  // w x y z { | } ~
};
}  // namespace

// --- cursor and scrolling ---

int AnsiConsole::Col() const { return machine_.CursorCol0(); }
int AnsiConsole::Row() const { return machine_.CursorRow0(); }

void AnsiConsole::MoveTo(int col0, int row0) {
  machine_.SetCursor0(std::clamp(col0, 0, kLastCol), std::clamp(row0, 0, kLastRow));
}

void AnsiConsole::Scroll(int top, int bottom, int n) {
  int height = bottom - top + 1;
  n = std::clamp(n, -height, height);
  if (n == 0 || height <= 0) return;
  if (observer_) observer_->BeforeScroll(top, bottom, n);
  if (n > 0) {
    cells::ScrollUp(machine_.screen, top, bottom, n, attribute());
  } else {
    cells::ScrollDown(machine_.screen, top, bottom, -n, attribute());
  }
  if (observer_) observer_->AfterScroll();
}

// At the region's bottom the region scrolls; below the region the cursor stops on the last row.
void AnsiConsole::LineFeed() {
  if (Row() == regionBottom_) {
    Scroll(regionTop_, regionBottom_, 1);
  } else if (Row() < kLastRow) {
    MoveTo(Col(), Row() + 1);
  }
}

void AnsiConsole::ReverseIndex() {
  if (Row() == regionTop_) {
    Scroll(regionTop_, regionBottom_, -1);
  } else if (Row() > 0) {
    MoveTo(Col(), Row() - 1);
  }
}

void AnsiConsole::SaveCursor(bool withRendition) {
  savedCol_ = Col();
  savedRow_ = Row();
  if (withRendition) savedRendition_ = rendition_;
}

void AnsiConsole::RestoreCursor(bool withRendition) {
  MoveTo(savedCol_, savedRow_);
  if (withRendition) rendition_ = savedRendition_;
}

// --- what the parser reads ---

// Printable characters that stay before the last column are put into the row at once: what
// PutGlyph would do with each, in one step (replays run at speed).
std::size_t AnsiConsole::FillRow(std::string_view bytes) {
  int col = Col(), row = Row();
  std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(kLastCol - col));
  if (n == 0) return 0;
  std::uint8_t* cell = machine_.screen.Span(col, row, static_cast<int>(n));
  if (cell == nullptr) return 0;
  std::uint8_t attr = attribute();
  for (std::size_t i = 0; i < n; ++i) {
    cell[2 * i] = static_cast<std::uint8_t>(bytes[i]);
    cell[2 * i + 1] = attr;
  }
  lastGlyph_ = static_cast<std::uint8_t>(bytes[n - 1]);
  MoveTo(col + static_cast<int>(n), row);
  return n;
}

void AnsiConsole::PrintRun(std::string_view bytes) {
  if (lineDrawing_[static_cast<std::size_t>(shift_)]) {
    for (char c : bytes) Print(static_cast<std::uint8_t>(c));
    return;
  }
  while (!bytes.empty()) {
    std::size_t n = FillRow(bytes);
    if (n == 0) {
      PutGlyph(static_cast<std::uint8_t>(bytes.front()));
      n = 1;
    }
    bytes.remove_prefix(n);
  }
}

void AnsiConsole::Print(std::uint8_t b) {
  if (lineDrawing_[static_cast<std::size_t>(shift_)] && b >= kLineDrawingFirst && b < kLineDrawingFirst + 32)
    b = kLineDrawing[b - kLineDrawingFirst];
  PutGlyph(b);
}

void AnsiConsole::PrintUnicode(char32_t ch) {
  int code = UnicodeToCp437(ch);
  PutGlyph(static_cast<std::uint8_t>(code < 0 ? '?' : code));
}

void AnsiConsole::Control(std::uint8_t code) {
  switch (code) {
    case 7: machine_.speaker.Bell(); break;
    case 8: MoveTo(Col() - 1, Row()); break;
    case 9: MoveTo(std::min((Col() / 8 + 1) * 8, kLastCol), Row()); break;
    case 10: LineFeed(); break;
    case 13: MoveTo(0, Row()); break;
    default: break;
  }
}

// The DOS wrap: the character in the last column takes the cursor to the next row at once.
void AnsiConsole::PutGlyph(std::uint8_t glyph) {
  int col = Col(), row = Row();
  machine_.screen.Set(col, row, glyph, attribute());
  lastGlyph_ = glyph;
  if (col < kLastCol) {
    MoveTo(col + 1, row);
  } else if (autoWrap_) {
    MoveTo(0, row);
    LineFeed();
  }
}

void AnsiConsole::Escape(std::uint8_t intermediate, std::uint8_t final) {
  if (intermediate != 0) return;  // ESC # 8 and the like have no meaning on this screen
  switch (final) {
    case '7': SaveCursor(true); break;
    case '8': RestoreCursor(true); break;
    case 'D': LineFeed(); break;
    case 'E': MoveTo(0, Row()); LineFeed(); break;
    case 'M': ReverseIndex(); break;
    case 'c':
      ResetModes();
      for (int r = 0; r <= kLastRow; ++r) cells::Fill(machine_.screen, r, 0, kLastCol, attribute());
      MoveTo(0, 0);
      if (observer_) observer_->RegionSet(regionTop_, regionBottom_);
      break;
    default: break;
  }
}

// Only plain sequences and DEC private modes (ESC [ ?) are ours.
void AnsiConsole::ControlSequence(const CsiSequence& csi) {
  if (csi.intermediateCount > 0 || csi.malformed) return;
  if (csi.prefix == '?') {
    if (csi.final == 'h' || csi.final == 'l') SetModes(csi, csi.final == 'h');
  } else if (csi.prefix == 0) {
    DispatchCsi(csi);
  }
}

void AnsiConsole::SetModes(const CsiSequence& csi, bool on) {
  for (int i = 0; i < csi.paramCount; ++i)
    if (csi.Raw(i) == 7) autoWrap_ = on;
}

// DECSTBM: a region of at least two rows; anything else is ignored. The cursor goes home.
void AnsiConsole::SetRegion(const CsiSequence& csi) {
  int top = csi.Param(0, 1) - 1;
  int bottom = std::min(csi.Param(1, kScreenRows), kScreenRows) - 1;
  if (top >= bottom) return;
  regionTop_ = top;
  regionBottom_ = bottom;
  MoveTo(0, 0);
  if (observer_) observer_->RegionSet(regionTop_, regionBottom_);
}

void AnsiConsole::DispatchCsi(const CsiSequence& csi) {
  int n = csi.Param(0, 1);
  int col = Col(), row = Row();
  std::uint8_t attr = attribute();
  switch (csi.final) {
    case 'A': MoveTo(col, row - n); break;                           // CUU
    case 'B': MoveTo(col, row + n); break;                           // CUD
    case 'C': MoveTo(col + n, row); break;                           // CUF
    case 'D': MoveTo(col - n, row); break;                           // CUB
    case 'G': case '`': MoveTo(n - 1, row); break;                   // CHA, HPA
    case 'd': MoveTo(col, n - 1); break;                             // VPA
    case 'H': case 'f': MoveTo(csi.Param(1, 1) - 1, n - 1); break;   // CUP, HVP
    case 'J': EraseDisplay(csi.Param(0, 0)); break;                  // ED
    case 'K': EraseLine(csi.Param(0, 0)); break;                     // EL
    case 'L':                                                        // IL
      if (InRegion(row)) { Scroll(row, regionBottom_, -n); MoveTo(0, row); }
      break;
    case 'M':                                                        // DL
      if (InRegion(row)) { Scroll(row, regionBottom_, n); MoveTo(0, row); }
      break;
    case 'S': Scroll(regionTop_, regionBottom_, n); break;           // SU
    case 'T':                                                        // SD (with more parameters: mouse tracking)
      if (csi.paramCount <= 1) Scroll(regionTop_, regionBottom_, -n);
      break;
    case 'r': SetRegion(csi); break;                                    // DECSTBM
    case 'b':                                                        // REP
      for (int i = std::min(n, kMaxRepeat); i > 0; --i) PutGlyph(lastGlyph_);
      break;
    case '@': cells::InsertBlanks(machine_.screen, row, col, n, attr); break;         // ICH
    case 'P': cells::DeleteCells(machine_.screen, row, col, n, attr); break;          // DCH
    case 'X': cells::Fill(machine_.screen, row, col, col + n - 1, attr); break;       // ECH
    case 'm': SelectRendition(csi); break;                              // SGR
    case 's': SaveCursor(false); break;                              // SCP
    case 'u': RestoreCursor(false); break;                           // RCP
    default: break;  // DSR (answered nowhere), modes, reassignment: swallowed
  }
}

void AnsiConsole::EraseDisplay(int mode) {
  int col = Col(), row = Row();
  std::uint8_t attr = attribute();
  switch (mode) {
    case 0:
      cells::Fill(machine_.screen, row, col, kLastCol, attr);
      for (int r = row + 1; r <= kLastRow; ++r) cells::Fill(machine_.screen, r, 0, kLastCol, attr);
      break;
    case 1:
      for (int r = 0; r < row; ++r) cells::Fill(machine_.screen, r, 0, kLastCol, attr);
      cells::Fill(machine_.screen, row, 0, col, attr);
      break;
    case 2:
      for (int r = 0; r <= kLastRow; ++r) cells::Fill(machine_.screen, r, 0, kLastCol, attr);
      MoveTo(0, 0);
      break;
    default: break;
  }
}

void AnsiConsole::EraseLine(int mode) {
  int col = Col(), row = Row();
  std::uint8_t attr = attribute();
  switch (mode) {
    case 0: cells::Fill(machine_.screen, row, col, kLastCol, attr); break;
    case 1: cells::Fill(machine_.screen, row, 0, col, attr); break;
    case 2: cells::Fill(machine_.screen, row, 0, kLastCol, attr); break;
    default: break;
  }
}

void AnsiConsole::Reset() {
  parser_.Reset();
  ResetModes();
}

void AnsiConsole::ResetModes() {
  rendition_ = savedRendition_ = Rendition{};
  savedCol_ = savedRow_ = 0;
  regionTop_ = 0;
  regionBottom_ = kLastRow;
  autoWrap_ = true;
  lineDrawing_ = {false, true};
  shift_ = 0;
  lastGlyph_ = ' ';
}

}  // namespace pc
