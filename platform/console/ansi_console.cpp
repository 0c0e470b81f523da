#include "platform/console/ansi_console.h"

#include <algorithm>

#include "platform/console/pc_colours.h"
#include "platform/console/screen_cells.h"
#include "platform/machine/machine.h"

namespace pc {

namespace {
constexpr int kLastCol = kScreenColumns - 1;
constexpr int kLastRow = kScreenRows - 1;
constexpr int kMaxQuoted = 255;  // a reassignment string longer than this is not one

// SGR colour numbers (black, red, green, yellow, blue, magenta, cyan, white) as PC colours.
constexpr const auto& kAnsiToPc = kPcAnsiColour;

struct Rgb { int r, g, b; };
// The sixteen colours of the PC's text mode, by PC colour number.
constexpr Rgb kPcPalette[16] = {
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};

// The PC colour among the first `count` that is nearest to an RGB value.
std::uint8_t NearestPcColour(Rgb c, int count) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < count; ++i) {
    long dr = c.r - kPcPalette[i].r, dg = c.g - kPcPalette[i].g, db = c.b - kPcPalette[i].b;
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) { best = i; bestDistance = d; }
  }
  return static_cast<std::uint8_t>(best);
}

// One of the 256 indexed colours of modern terminals as RGB.
Rgb IndexedColour(int n) {
  static constexpr int kCube[6] = {0, 95, 135, 175, 215, 255};
  if (n < 16) {
    std::uint8_t pc = kAnsiToPc[n & 7];
    Rgb c = kPcPalette[pc];
    return n >= 8 ? kPcPalette[pc | 8] : c;
  }
  if (n < 232) {
    n -= 16;
    return {kCube[n / 36], kCube[(n / 6) % 6], kCube[n % 6]};
  }
  int grey = 8 + 10 * (n - 232);
  return {grey, grey, grey};
}
}  // namespace

// --- cursor ---

int AnsiConsole::Col() const { return machine_.CursorCol0(); }
int AnsiConsole::Row() const { return machine_.CursorRow0(); }

void AnsiConsole::MoveTo(int col0, int row0) {
  wrapPending_ = false;
  machine_.SetCursor0(std::clamp(col0, 0, kLastCol), std::clamp(row0, 0, kLastRow));
}

bool AnsiConsole::WrapPending() const {
  return wrapPending_ && Col() == kLastCol && Row() == wrapRow_;
}

bool AnsiConsole::TakeWrapPending() {
  bool pending = WrapPending();
  wrapPending_ = false;
  return pending;
}

void AnsiConsole::LineFeed() {
  if (Row() < kLastRow) {
    MoveTo(Col(), Row() + 1);
  } else {
    cells::ScrollUp(machine_.screen, 0, kLastRow, 1, attribute());
    MoveTo(Col(), kLastRow);
  }
}

void AnsiConsole::ReverseIndex() {
  if (Row() > 0) {
    MoveTo(Col(), Row() - 1);
  } else {
    cells::ScrollDown(machine_.screen, 0, kLastRow, 1, attribute());
    MoveTo(Col(), 0);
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
  for (char c : bytes) Put(static_cast<std::uint8_t>(c));
}

void AnsiConsole::Put(std::uint8_t byte) {
  switch (state_) {
    case State::Ground: Ground(byte); break;
    case State::Escape: Escape(byte); break;
    case State::EscapeArgument:
      if (Control(byte)) break;
      if (byte >= 0x30 && byte <= 0x7E) state_ = State::Ground;
      break;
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
  switch (b) {
    case 0: case 14: case 15: case 127: break;  // padding and character set shifts of Unix hosts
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
  if (WrapPending()) {
    MoveTo(0, Row());
    LineFeed();
  }
  int col = Col(), row = Row();
  machine_.screen.Set(col, row, b, attribute());
  if (col < kLastCol) {
    MoveTo(col + 1, row);
  } else {
    wrapPending_ = true;
    wrapRow_ = row;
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
      rendition_ = savedRendition_ = Rendition{};
      for (int r = 0; r <= kLastRow; ++r) cells::Fill(machine_.screen, r, 0, kLastCol, attribute());
      savedCol_ = savedRow_ = 0;
      MoveTo(0, 0);
      break;
    case ']': case 'P': case 'X': case '^': case '_':
      stringEscape_ = false;
      state_ = State::ControlString;
      break;
    default:
      if (b >= 0x20 && b <= 0x2F) state_ = State::EscapeArgument;  // ESC ( B and the like
      break;
  }
}

void AnsiConsole::BeginSequence() {
  params_.fill(0);
  paramIndex_ = 0;
  anyParam_ = false;
  atParamStart_ = true;
  privateMarker_ = false;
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
  } else if (b >= 0x20 && b <= 0x3F) {
    privateMarker_ = true;      // private markers and intermediates: not a sequence of ours
    atParamStart_ = false;
  } else if (b >= 0x40 && b <= 0x7E) {
    state_ = State::Ground;
    if (!privateMarker_) DispatchCsi(b);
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
    case 'L': cells::ScrollDown(machine_.screen, row, kLastRow, n, attr); MoveTo(0, row); break;  // IL
    case 'M': cells::ScrollUp(machine_.screen, row, kLastRow, n, attr); MoveTo(0, row); break;    // DL
    case '@': cells::InsertBlanks(machine_.screen, row, col, n, attr); MoveTo(col, row); break;   // ICH
    case 'P': cells::DeleteCells(machine_.screen, row, col, n, attr); MoveTo(col, row); break;    // DCH
    case 'X': cells::Fill(machine_.screen, row, col, col + n - 1, attr); MoveTo(col, row); break; // ECH
    case 'm': SelectRendition(); break;                              // SGR
    case 's': SaveCursor(false); break;                              // SCP
    case 'u': RestoreCursor(false); break;                           // RCP
    default: break;  // DSR (answered nowhere), modes, reassignment, regions: swallowed
  }
}

void AnsiConsole::EraseDisplay(int mode) {
  int col = Col(), row = Row();
  std::uint8_t attr = attribute();
  switch (mode) {
    case 0:
      cells::Fill(machine_.screen, row, col, kLastCol, attr);
      for (int r = row + 1; r <= kLastRow; ++r) cells::Fill(machine_.screen, r, 0, kLastCol, attr);
      MoveTo(col, row);
      break;
    case 1:
      for (int r = 0; r < row; ++r) cells::Fill(machine_.screen, r, 0, kLastCol, attr);
      cells::Fill(machine_.screen, row, 0, col, attr);
      MoveTo(col, row);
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
    default: return;
  }
  MoveTo(col, row);
}

int AnsiConsole::ExtendedColor(int i, std::uint8_t& colour, int count) const {
  int mode = i + 1 < ParamCount() ? params_[static_cast<std::size_t>(i + 1)] : 0;
  if (mode == 5) {
    int n = i + 2 < ParamCount() ? params_[static_cast<std::size_t>(i + 2)] : 0;
    colour = NearestPcColour(IndexedColour(std::min(n, 255)), count);
    return i + 3;
  }
  if (mode == 2) {
    auto at = [&](int k) {
      return i + k < ParamCount() ? std::min(params_[static_cast<std::size_t>(i + k)], 255) : 0;
    };
    colour = NearestPcColour({at(2), at(3), at(4)}, count);
    return i + 5;
  }
  return i + 2;
}

void AnsiConsole::SelectRendition() {
  int count = std::max(ParamCount(), 1);
  for (int i = 0; i < count;) {
    int p = params_[static_cast<std::size_t>(i)];
    Rendition& r = rendition_;
    if (p == 38 || p == 48) {
      i = ExtendedColor(i, p == 38 ? r.fore : r.back, p == 38 ? 16 : 8);
      continue;
    }
    if (p >= 30 && p <= 37) {
      r.fore = kAnsiToPc[p - 30];
    } else if (p >= 40 && p <= 47) {
      r.back = kAnsiToPc[p - 40];
    } else if (p >= 90 && p <= 97) {
      r.fore = static_cast<std::uint8_t>(kAnsiToPc[p - 90] | 8);
    } else if (p >= 100 && p <= 107) {
      r.back = kAnsiToPc[p - 100];
    } else {
      switch (p) {
        case 0: r = Rendition{}; break;
        case 1: r.bold = true; break;
        case 2: case 22: r.bold = false; break;
        case 5: case 6: r.blink = true; break;
        case 25: r.blink = false; break;
        case 7: r.reverse = true; break;
        case 27: r.reverse = false; break;
        case 8: r.conceal = true; break;
        case 28: r.conceal = false; break;
        case 39: r.fore = 7; break;
        case 49: r.back = 0; break;
        default: break;  // underline, italics and the rest have no cell form here
      }
    }
    ++i;
  }
}

std::uint8_t AnsiConsole::attribute() const {
  const Rendition& r = rendition_;
  int fore = r.fore | (r.bold ? 8 : 0);
  int back = r.back & 7;
  if (r.reverse) {
    int swapped = fore & 7;
    fore = back | (fore & 8);
    back = swapped;
  }
  if (r.conceal) fore = back;
  return static_cast<std::uint8_t>((r.blink ? 0x80 : 0) | (back << 4) | fore);
}

void AnsiConsole::Reset() {
  state_ = State::Ground;
  rendition_ = savedRendition_ = Rendition{};
  wrapPending_ = false;
  savedCol_ = savedRow_ = 0;
}

}  // namespace pc
