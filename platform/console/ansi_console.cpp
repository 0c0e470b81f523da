#include "platform/console/ansi_console.h"

#include <algorithm>

#include "platform/console/screen_cells.h"
#include "platform/machine/machine.h"
#include "platform/types/cp437.h"

namespace pc {

namespace {
constexpr int kLastCol = kScreenColumns - 1;
constexpr int kLastRow = kScreenRows - 1;
constexpr int kMaxQuoted = 255;  // a reassignment string longer than this is not one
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

// --- the byte stream ---

void AnsiConsole::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t n = PlainRun(bytes);
    if (n == 0) {
      Put(static_cast<std::uint8_t>(bytes.front()));
      n = 1;
    }
    bytes.remove_prefix(n);
  }
}

// Printable characters that stay before the last column, while nothing else is going on, are put
// into the row at once: what Put would do with each, in one step (replays run at speed).
std::size_t AnsiConsole::PlainRun(std::string_view bytes) {
  if (state_ != State::Ground || utf8_ || lineDrawing_[static_cast<std::size_t>(shift_)]) return 0;
  int col = Col(), row = Row();
  std::size_t room = static_cast<std::size_t>(kLastCol - col);
  std::size_t n = 0;
  while (n < room && n < bytes.size()) {
    auto b = static_cast<std::uint8_t>(bytes[n]);
    if (b < 0x20 || b == 0x7F) break;
    ++n;
  }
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

void AnsiConsole::Put(std::uint8_t byte) {
  switch (state_) {
    case State::Ground: Ground(byte); break;
    case State::Escape: Escape(byte); break;
    case State::EscapeArgument: EscapeArgument(byte); break;
    case State::Csi: CsiByte(byte); break;
    case State::CsiQuoted:
      if (byte == 24 || byte == 26 || ++quotedLength_ > kMaxQuoted) {
        state_ = State::Ground;
      } else if (byte == '"') {
        state_ = State::Csi;
      }
      break;
    case State::ControlString:
      if (stringEscape_) {
        stringEscape_ = false;
        state_ = State::Escape;
        Escape(byte);  // ESC \ ends the string; anything else starts a new sequence
      } else if (byte == 27) {
        stringEscape_ = true;
      } else if (byte == 7 || byte == 24 || byte == 26) {
        state_ = State::Ground;
      }
      break;
  }
}

void AnsiConsole::Ground(std::uint8_t b) {
  if (utf8_ && (b >= 0x80 || utf8Length_ > 0)) {
    Utf8Byte(b);
    return;
  }
  switch (b) {
    case 0: case 127: break;  // padding of Unix hosts
    case 14: shift_ = 1; break;  // SO: G1
    case 15: shift_ = 0; break;  // SI: G0
    case 27: state_ = State::Escape; break;
    default:
      if (!Control(b)) Print(b);
      break;
  }
}

// The controls that act wherever they come, also inside a sequence. Inside a sequence ESC starts
// a new one and CAN or SUB abandon it; other control codes are dropped there.
bool AnsiConsole::Control(std::uint8_t b) {
  switch (b) {
    case 7: machine_.speaker.Bell(); return true;
    case 8: MoveTo(Col() - 1, Row()); return true;
    case 9: MoveTo(std::min((Col() / 8 + 1) * 8, kLastCol), Row()); return true;
    case 10: LineFeed(); return true;
    case 13: MoveTo(0, Row()); return true;
    default: break;
  }
  if (state_ == State::Ground) return false;
  if (b == 27) {
    state_ = State::Escape;
  } else if (b == 24 || b == 26) {
    state_ = State::Ground;
  }
  return b < 0x20;
}

void AnsiConsole::Print(std::uint8_t b) {
  if (lineDrawing_[static_cast<std::size_t>(shift_)] && b >= kLineDrawingFirst && b < kLineDrawingFirst + 32)
    b = kLineDrawing[b - kLineDrawingFirst];
  PutGlyph(b);
}

// Lengths by lead byte: C2-DF two, E0-EF three, F0-F4 four; anything else is no lead.
void AnsiConsole::Utf8Byte(std::uint8_t b) {
  bool continuation = b >= 0x80 && b <= 0xBF;
  if (utf8Length_ > 0 && !continuation) {
    FlushUtf8Bytes();  // a sequence broken off: its bytes as they are
    Ground(b);
    return;
  }
  if (utf8Length_ == 0) {
    utf8Needed_ = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (utf8Needed_ == 0) {
      Print(b);
      return;
    }
  }
  utf8Bytes_[static_cast<std::size_t>(utf8Length_++)] = b;
  if (utf8Length_ < utf8Needed_) return;
  char32_t ch = utf8Bytes_[0] & (0x7F >> utf8Needed_);
  for (int i = 1; i < utf8Length_; ++i) ch = (ch << 6) | (utf8Bytes_[static_cast<std::size_t>(i)] & 0x3F);
  utf8Length_ = 0;
  bool overlong = (utf8Needed_ == 3 && ch < 0x800) || (utf8Needed_ == 4 && ch < 0x10000);
  if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) {
    utf8Length_ = utf8Needed_;
    FlushUtf8Bytes();
    return;
  }
  int code = UnicodeToCp437(ch);
  PutGlyph(static_cast<std::uint8_t>(code < 0 ? '?' : code));
}

void AnsiConsole::FlushUtf8Bytes() {
  int n = utf8Length_;
  utf8Length_ = 0;
  for (int i = 0; i < n; ++i) Print(utf8Bytes_[static_cast<std::size_t>(i)]);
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

void AnsiConsole::Escape(std::uint8_t b) {
  if (Control(b)) return;
  state_ = State::Ground;
  switch (b) {
    case '[': BeginSequence(); state_ = State::Csi; break;
    case '7': SaveCursor(true); break;
    case '8': RestoreCursor(true); break;
    case 'D': LineFeed(); break;
    case 'E': MoveTo(0, Row()); LineFeed(); break;
    case 'M': ReverseIndex(); break;
    case 'c':
      Reset();
      for (int r = 0; r <= kLastRow; ++r) cells::Fill(machine_.screen, r, 0, kLastCol, attribute());
      MoveTo(0, 0);
      if (observer_) observer_->RegionSet(regionTop_, regionBottom_);
      break;
    case ']': case 'P': case 'X': case '^': case '_':
      stringEscape_ = false;
      state_ = State::ControlString;
      break;
    default:
      if (b >= 0x20 && b <= 0x2F) {  // ESC ( B and the like
        escIntermediate_ = b;
        state_ = State::EscapeArgument;
      }
      break;
  }
}

// The final byte after ESC and an intermediate: ESC ( x and ESC ) x choose G0 and G1.
void AnsiConsole::EscapeArgument(std::uint8_t b) {
  if (Control(b)) return;
  if (b < 0x30 || b > 0x7E) return;
  state_ = State::Ground;
  if (escIntermediate_ == '(' || escIntermediate_ == ')') lineDrawing_[escIntermediate_ == ')'] = b == '0';
}

void AnsiConsole::BeginSequence() {
  params_.fill(0);
  paramIndex_ = 0;
  anyParam_ = false;
  atParamStart_ = true;
  privateMarker_ = false;
  decPrivate_ = false;
  quotedLength_ = 0;
}

void AnsiConsole::CsiByte(std::uint8_t b) {
  if (b >= '0' && b <= '9') {
    anyParam_ = true;
    atParamStart_ = false;
    if (paramIndex_ < kMaxParams) {
      int& p = params_[static_cast<std::size_t>(paramIndex_)];
      p = std::min(p * 10 + (b - '0'), kMaxParamValue);
    }
  } else if (b == ';' || b == ':') {
    anyParam_ = true;
    atParamStart_ = true;
    if (paramIndex_ < kMaxParams) ++paramIndex_;
  } else if (b == '"' && atParamStart_) {
    anyParam_ = true;
    state_ = State::CsiQuoted;  // a key reassignment string: swallowed
  } else if (b == '?' && !anyParam_ && !privateMarker_ && !decPrivate_) {
    decPrivate_ = true;
  } else if (b >= 0x20 && b <= 0x3F) {
    privateMarker_ = true;      // other markers and intermediates: not a sequence of ours
    atParamStart_ = false;
  } else if (b >= 0x40 && b <= 0x7E) {
    state_ = State::Ground;
    if (privateMarker_) return;
    if (decPrivate_) {
      if (b == 'h' || b == 'l') SetModes(b == 'h');
    } else {
      DispatchCsi(b);
    }
  } else {
    Control(b);
  }
}

int AnsiConsole::ParamCount() const {
  return anyParam_ ? std::min(paramIndex_ + 1, kMaxParams) : 0;
}

int AnsiConsole::Param(int i, int dflt) const {
  if (i >= ParamCount()) return dflt;
  int v = params_[static_cast<std::size_t>(i)];
  return v == 0 ? dflt : v;
}

// DEC private modes: only auto-wrap (7) is ours; the others have no meaning on this screen.
void AnsiConsole::SetModes(bool on) {
  for (int i = 0; i < ParamCount(); ++i)
    if (params_[static_cast<std::size_t>(i)] == 7) autoWrap_ = on;
}

// DECSTBM: a region of at least two rows; anything else is ignored. The cursor goes home.
void AnsiConsole::SetRegion() {
  int top = Param(0, 1) - 1;
  int bottom = std::min(Param(1, kScreenRows), kScreenRows) - 1;
  if (top >= bottom) return;
  regionTop_ = top;
  regionBottom_ = bottom;
  MoveTo(0, 0);
  if (observer_) observer_->RegionSet(regionTop_, regionBottom_);
}

void AnsiConsole::DispatchCsi(std::uint8_t final) {
  int n = Param(0, 1);
  int col = Col(), row = Row();
  std::uint8_t attr = attribute();
  switch (final) {
    case 'A': MoveTo(col, row - n); break;                           // CUU
    case 'B': MoveTo(col, row + n); break;                           // CUD
    case 'C': MoveTo(col + n, row); break;                           // CUF
    case 'D': MoveTo(col - n, row); break;                           // CUB
    case 'G': case '`': MoveTo(n - 1, row); break;                   // CHA, HPA
    case 'd': MoveTo(col, n - 1); break;                             // VPA
    case 'H': case 'f': MoveTo(Param(1, 1) - 1, n - 1); break;       // CUP, HVP
    case 'J': EraseDisplay(Param(0, 0)); break;                      // ED
    case 'K': EraseLine(Param(0, 0)); break;                         // EL
    case 'L':                                                        // IL
      if (InRegion(row)) { Scroll(row, regionBottom_, -n); MoveTo(0, row); }
      break;
    case 'M':                                                        // DL
      if (InRegion(row)) { Scroll(row, regionBottom_, n); MoveTo(0, row); }
      break;
    case 'S': Scroll(regionTop_, regionBottom_, n); break;           // SU
    case 'T':                                                        // SD (with more parameters: mouse tracking)
      if (ParamCount() <= 1) Scroll(regionTop_, regionBottom_, -n);
      break;
    case 'r': SetRegion(); break;                                    // DECSTBM
    case 'b':                                                        // REP
      for (int i = std::min(n, kMaxRepeat); i > 0; --i) PutGlyph(lastGlyph_);
      break;
    case '@': cells::InsertBlanks(machine_.screen, row, col, n, attr); break;         // ICH
    case 'P': cells::DeleteCells(machine_.screen, row, col, n, attr); break;          // DCH
    case 'X': cells::Fill(machine_.screen, row, col, col + n - 1, attr); break;       // ECH
    case 'm': SelectRendition(); break;                              // SGR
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
  state_ = State::Ground;
  rendition_ = savedRendition_ = Rendition{};
  savedCol_ = savedRow_ = 0;
  regionTop_ = 0;
  regionBottom_ = kLastRow;
  autoWrap_ = true;
  lineDrawing_ = {false, true};
  shift_ = 0;
  lastGlyph_ = ' ';
  utf8Length_ = 0;
}

}  // namespace pc
