#include "platform/host/display/terminal_display.h"

#include <curses.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/console/pc_colours.h"
#include "platform/dos/host_file.h"
#include "platform/host/display/screen_painter.h"
#include "platform/host/display/terminal_keys.h"
#include "platform/host/display/fatal_signals.h"
#include "platform/machine/machine.h"
#include "platform/types/cp437.h"

namespace pc::host {

namespace {

constexpr int kEscDelayMs = 25;  // how long a lone ESC waits for the rest of a key's sequence
// Reports of every motion, also without a button down.
constexpr std::string_view kMotionOn = "\033[?1003h", kMotionOff = "\033[?1003l",
                           kMotionOffButtonsOn = "\033[?1003l\033[?1000h";

// PC colour numbers 0..7 as curses colours: curses numbers its colours as ANSI does.
static_assert(COLOR_RED == 1 && COLOR_BLUE == 4 && COLOR_YELLOW == 3);
short CursesColour(int pc) { return static_cast<short>(kPcAnsiColour[pc & 7]); }

enum class ColourMode { None, Eight, Sixteen };

// ncurses on one terminal, as a surface for the painter.
class CursesSurface final : public PaintSurface {
public:
  explicit CursesSurface(ColourMode mode) : mode_(mode) {}

  int Rows() const override { return getmaxy(stdscr); }
  int Columns() const override { return getmaxx(stdscr); }
  void Clear() override {
    werase(stdscr);
    clearok(stdscr, TRUE);
  }
  void Put(int row, int col, std::uint8_t ch, std::uint8_t attr) override {
    wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), 0};
    cchar_t cell;
    short pair = 0;
    attr_t attrs = Attributes(attr, pair);
    setcchar(&cell, glyph, attrs, pair, nullptr);
    // The last cell of the terminal is inserted, so that nothing scrolls.
    if (row == Rows() - 1 && col == Columns() - 1) {
      mvwins_wch(stdscr, row, col, &cell);
    } else {
      mvwadd_wch(stdscr, row, col, &cell);
    }
  }
  void PlaceCursor(int row, int col, bool visible) override {
    wmove(stdscr, row, col);
    curs_set(visible ? 1 : 0);
  }
  void Present() override { wrefresh(stdscr); }

  // Sets up the colour pairs: pair 0 is light grey on black, as the PC starts.
  static ColourMode StartColours() {
    if (!has_colors() || start_color() == ERR) return ColourMode::None;
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    ColourMode mode = COLORS >= 16 && COLOR_PAIRS >= 128 ? ColourMode::Sixteen
                      : COLOR_PAIRS >= 64                ? ColourMode::Eight
                                                         : ColourMode::None;
    if (mode == ColourMode::None) return mode;
    int fores = mode == ColourMode::Sixteen ? 16 : 8;
    for (int back = 0; back < 8; ++back)
      for (int fore = 0; fore < fores; ++fore) {
        short pair = PairOf(mode, fore, back);
        if (pair == 0) continue;
        short curses = static_cast<short>(CursesColour(fore) + (fore >= 8 ? 8 : 0));
        init_pair(pair, curses, CursesColour(back));
      }
    return mode;
  }

private:
  static short PairOf(ColourMode mode, int fore, int back) {
    int fores = mode == ColourMode::Sixteen ? 16 : 8;
    return static_cast<short>(back * fores + (fore ^ 7));  // light grey on black is pair 0
  }

  attr_t Attributes(std::uint8_t attr, short& pair) const {
    int fore = attr & 0x0F, back = (attr >> 4) & 0x07;
    attr_t attrs = (attr & 0x80) ? A_BLINK : A_NORMAL;
    switch (mode_) {
      case ColourMode::Sixteen: pair = PairOf(mode_, fore, back); break;
      case ColourMode::Eight:
        pair = PairOf(mode_, fore & 7, back);
        if (fore >= 8) attrs |= A_BOLD;
        break;
      case ColourMode::None:
        if (fore >= 8) attrs |= A_BOLD;
        if (back != 0) attrs |= A_REVERSE;
        break;
    }
    return attrs;
  }

  ColourMode mode_;
};

// A capability's string, empty where the terminal has none.
std::string_view Capability(const char* name) {
  const char* value = tigetstr(name);
  return value == nullptr || value == reinterpret_cast<char*>(-1) ? std::string_view() : value;
}

// What a fatal signal writes before it gives the settings back: the normal screen, attributes and
// cursor as they were, no key or mouse reports.
std::string LeavingSequence(bool hasMouse) {
  std::string leave;
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) leave += Capability(name);
  if (hasMouse) leave += "\033[?1003l\033[?1002l\033[?1000l\033[?1006l";
  return leave;
}

// A signal during the last screen printed at exit must not cut it short.
void WriteAll(int fd, std::string_view bytes) { hostfile::WriteAll(fd, bytes.data(), bytes.size()); }

// While the screen is drawn on the terminal that is also standard error, messages written there
// would land on the alternate screen and vanish with it; they are kept and shown afterwards.
class DeferredStandardError {
public:
  // The screen is drawn on the controlling terminal; tcgetpgrp succeeds on standard error only
  // when it is that terminal too.
  DeferredStandardError() {
    if (!isatty(STDERR_FILENO) || tcgetpgrp(STDERR_FILENO) == -1) return;
    // In memory (a file on the temporary directory's disk took longer to make than the screen);
    // a program on a line gets standard error only.
    keep_ = ::memfd_create("standard-error", MFD_CLOEXEC);
    if (keep_ < 0) return;
    std::fflush(stderr);
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    ::dup2(keep_, STDERR_FILENO);
  }
  // Puts standard error back and shows what was written meanwhile.
  void Release() {
    if (keep_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(keep_, buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      WriteAll(STDERR_FILENO, {buffer, static_cast<std::size_t>(n)});
      at += n;
    }
    ::close(keep_);
    keep_ = -1;
  }

private:
  int keep_ = -1;
  int saved_ = -1;
};

class CursesTerminal final : public TerminalDisplay {
public:
  CursesTerminal(int fd, std::FILE* file, SCREEN* screen, ColourMode mode, bool hasMouse)
      : fd_(fd), file_(file), screen_(screen), mode_(mode), surface_(mode), deferredErrors_(), hasMouse_(hasMouse) {}
  ~CursesTerminal() override { Close(); }

  void Render(const DisplayFrame& frame) override {
    if (!open_) return;
    last_ = frame.screen.cells;
    cursor_ = {frame.screen.cursorCol, frame.screen.cursorRow, frame.screen.cursorVisible,
               frame.screen.cursorVisible};
    if (frame.screen.cursorIsBar) {
      // A one-line cursor marks a position (the viewer's scroll marker): a terminal cursor would
      // stand for a caret, so the cell is shown highlighted instead.
      std::uint8_t& attr = last_[ShownScreen::CellIndex(cursor_.col, cursor_.row) + 1];
      attr = static_cast<std::uint8_t>((attr & 0x80) | (attr & 0x07) << 4 | (attr >> 4 & 0x07));
      cursor_.caret = false;
    }
    stillRows_ = frame.screen.splitRow > 0 ? kScreenRows - frame.screen.splitRow : 0;
    // The program's last frame is painted only if the end waits for something (a line that
    // drains): closing at once prints it on the normal screen, and the alternate one goes.
    lastPending_ = frame.last;
    if (!lastPending_) Paint();
  }

  void Close() override {
    if (!open_) return;
    open_ = false;
    ReleaseTerminalForFatalSignals();
    int columns = getmaxx(stdscr);
    if (mouseOn_) mousemask(0, nullptr);
    if (motionOn_) WriteAll(fd_, kMotionOff);
    endwin();
    std::string text = FinalScreenText(last_, cursor_.row, columns, mode_ != ColourMode::None,
                                       mode_ == ColourMode::Sixteen);
    WriteAll(fd_, text);
    deferredErrors_.Release();
    delscreen(screen_);
    std::fclose(file_);  // closes fd_
    fd_ = -1;
  }

  void Gather(Machine& machine) override {
    if (!open_ || hungUp_) return;
    if (std::exchange(lastPending_, false)) Paint();
    // A key wakes a wait through the descriptor. Between waits the terminal is read when the
    // machine's last look found it readable, and once a frame besides: a resize is told only by
    // a read, and a poll point costs no system call otherwise.
    const Ms now = machine.Now();
    const bool readable = machine.ShouldRead(fd_);
    if (!readable && now < readAt_ + kFrameMs) return;
    readAt_ = now;
    codes_.clear();
    FollowMouseUse(machine);
    for (int i = 0; i < 256; ++i) {
      int k = wgetch(stdscr);
      if (k == ERR) break;
      if (k == KEY_MOUSE) {
        TakeMouseReport(machine, motionOn_ && !ignoreMouse_);
        continue;
      }
      decoder_.Feed(k, codes_);
    }
    decoder_.EndOfInput(codes_);
    if (!ignoreKeys_)
      for (std::uint8_t c : codes_) machine.keyboard.Push(c);
    if (decoder_.TakeResized()) {
      painter_.Invalidate();
      Paint();
    }
    // A hang-up makes the descriptor readable: a look that found it quiet found none.
    if (!readable) return;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) hungUp_ = true;
  }

  int WaitFd() const override { return open_ && !hungUp_ ? fd_ : -1; }
  void IgnoreKeys() override { ignoreKeys_ = true; }
  bool HasMouse() const override { return hasMouse_; }
  void IgnoreMouse() override { ignoreMouse_ = true; }
  // raw() lets the interrupt, quit, suspend and flow-control keys through as bytes; noraw() and
  // cbreak() give them back to the terminal driver. Keys that are ignored are never raw: Ctrl-C
  // must still end a program whose keys come from a script.
  void TypeControlKeys(bool on) override {
    if (!open_ || ignoreKeys_) return;
    decoder_.TypeLineFeed(on);
    if (on) {
      raw();
    } else {
      noraw();
      cbreak();
    }
  }
  bool Exhausted() const override { return !open_ || hungUp_; }

private:
  void Paint() {
    painter_.Paint(last_, cursor_, surface_, stillRows_);
    if (painter_.ShowsPart() && !smallNoticed_) {
      // Standard error is held back while the screen is drawn: the notice is read afterwards.
      std::fprintf(stderr, "Terminal %dx%d kleiner als 80x25: gezeigt wurde der Teil mit dem Cursor.\n",
                   surface_.Columns(), surface_.Rows());
      smallNoticed_ = true;
    }
  }

  // Button reports for the wheel once the program wants it; motion reports too while the
  // program reads the mouse, and only then (they take the mouse from the terminal's selection).
  void FollowMouseUse(Machine& machine) {
    const bool motion = hasMouse_ && !ignoreMouse_ && machine.mouse.InUse(machine.Now());
    if ((machine.wheel.wanted() || motion) == mouseOn_ && motion == motionOn_) return;
    mmask_t mask = machine.wheel.wanted() ? BUTTON4_PRESSED | BUTTON5_PRESSED : 0;
    if (motion) mask |= ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION;
    mousemask(mask, nullptr);
    mouseOn_ = mask != 0;
    // Ending motion reports ends every report; the wheel's button reports come back after it.
    if (motion != motionOn_) WriteAll(fd_, motion ? kMotionOn : mouseOn_ ? kMotionOffButtonsOn : kMotionOff);
    motionOn_ = motion;
  }

  // The pointer's cell of the 80 x 25 screen (as much of it as the terminal shows) and the
  // buttons; the wheel.
  void TakeMouseReport(Machine& machine, bool pointer) {
    MEVENT event;
    if (getmouse(&event) != OK) return;
    if (event.bstate & BUTTON4_PRESSED) machine.wheel.Add(1);
    if (event.bstate & BUTTON5_PRESSED) machine.wheel.Add(-1);
    if (!pointer) return;
    int lastColumn = std::min(surface_.Columns(), kScreenColumns) - 1;
    int lastRow = std::min(surface_.Rows(), kScreenRows) - 1;
    machine.mouse.PointAt(std::min(event.x, lastColumn), lastColumn, std::min(event.y, lastRow), lastRow);
    constexpr struct { mmask_t pressed, released; int button; } kButtons[] = {
        {BUTTON1_PRESSED, BUTTON1_RELEASED, 0}, {BUTTON3_PRESSED, BUTTON3_RELEASED, 1},
        {BUTTON2_PRESSED, BUTTON2_RELEASED, 2}};
    for (const auto& b : kButtons) {
      if (event.bstate & b.pressed) machine.mouse.SetButton(b.button, true);
      if (event.bstate & b.released) machine.mouse.SetButton(b.button, false);
    }
  }

  int fd_;
  std::FILE* file_;
  SCREEN* screen_;
  ColourMode mode_;
  CursesSurface surface_;
  ScreenPainter painter_;
  TerminalKeyDecoder decoder_;
  DeferredStandardError deferredErrors_;
  std::vector<std::uint8_t> codes_;
  ScreenCells last_{};
  PaintCursor cursor_;
  bool open_ = true;
  bool hungUp_ = false;
  bool ignoreKeys_ = false;
  bool mouseOn_ = false;
  bool motionOn_ = false;
  bool hasMouse_ = false;
  bool ignoreMouse_ = false;
  bool smallNoticed_ = false;
  bool lastPending_ = false;
  int stillRows_ = 0;
  Ms readAt_ = -kFrameMs;  // when the terminal was last read
};

}  // namespace

std::unique_ptr<TerminalDisplay> OpenTerminalDisplay(std::string& error) {
  error.clear();
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;  // no terminal: nothing to report
  std::FILE* file = ::fdopen(fd, "r+");
  if (file == nullptr) {
    ::close(fd);
    return nullptr;
  }
  // Glyphs go out as UTF-8 whatever the environment's locale says.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "");
  const char* term = std::getenv("TERM");
  termios before{};
  const bool haveBefore = ::tcgetattr(fd, &before) == 0;
  SCREEN* screen = newterm(nullptr, file, file);
  const char* moveCursor = screen != nullptr ? tigetstr("cup") : nullptr;
  if (screen == nullptr || moveCursor == nullptr || moveCursor == reinterpret_cast<char*>(-1)) {
    if (screen != nullptr) {
      endwin();
      delscreen(screen);
    }
    std::fclose(file);
    error = std::string("Terminal ") + (term && *term ? term : "(TERM fehlt)") + " nicht benutzbar, keine Anzeige";
    return nullptr;
  }
  set_term(screen);
  cbreak();  // Ctrl-C still ends the program through the exit chain
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  ColourMode mode = CursesSurface::StartColours();
  const char* mouseKey = tigetstr("kmous");  // the terminal reports mouse events
  bool hasMouse = mouseKey != nullptr && mouseKey != reinterpret_cast<char*>(-1) && *mouseKey != '\0';
  // Each frame goes out whole, in one write: curses looks for typed keys in the middle of an update
  // otherwise, and until a screen has once been left and taken back it flushes at every cursor
  // move (a write for each row). Leaving it and taking it back now, before anything is drawn,
  // shows nothing.
  typeahead(-1);
  endwin();
  doupdate();
  if (haveBefore) HoldTerminalForFatalSignals(fd, before, LeavingSequence(hasMouse));
  return std::make_unique<CursesTerminal>(fd, file, screen, mode, hasMouse);
}

}  // namespace pc::host
