#pragma once
// The ANSI console: interprets a byte stream as the DOS console driver with an ANSI driver does,
// drawing into the same cells and cursor as the screen console. Its AnsiParser reads the stream
// (ansi_parser.h); the console is what carries out the parser's actions on the screen and tells
// the scroll observer. Keyboard reassignment is never honoured; unknown, prefixed (other than ?)
// and malformed sequences are swallowed whole.
//
// Understood: CUP/HVP, CUU/CUD/CUF/CUB, CHA, VPA, SCP/RCP (ESC[s, ESC[u), ESC 7/ESC 8, IND, NEL,
// RI, RIS, ED and EL 0..2 (ED 2 also homes the cursor, as the DOS driver does), IL, DL, ICH, DCH,
// ECH, REP (ESC[nb), SU/SD (ESC[nS, ESC[nT), DECSTBM (ESC[t;br), the auto-wrap switch
// (ESC[?7l, ESC[?7h), SO/SI with ESC ( 0 / ESC ) 0 (the line-drawing set, shown as CP437 box
// glyphs; G1 starts as the line-drawing set, as on the Linux console), SGR (bold is bright,
// 30-37/40-47, 90-97/100-107, 256 and direct colours to the nearest of the sixteen). DSR is
// answered nowhere.
//
// Wrap: as the DOS console, writing column 80 moves the cursor to the start of the next row at
// once (at the bottom of the scrolling region the region scrolls), which is what hosts that take
// the terminal for `ansi` draw for. With auto-wrap off the cursor stays on column 80 and the next
// character overwrites it.
// Scrolling region: line feed at its bottom, RI at its top, IL, DL, SU and SD move only its rows;
// IL and DL outside it do nothing. DECSTBM homes the cursor; ESC[r gives the whole screen back.
// Characters: CP437 bytes; with UTF-8 chosen, the characters the parser reads from UTF-8 are shown
// as their CP437 glyph ('?' where CP437 lacks one), other bytes as CP437.
// Colours: until SGR sets a colour, text is drawn in the screen console's current colours, and
// SGR 0, 39 and 49 return to them.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/console/ansi_parser.h"

namespace pc {

class Machine;

// Told of every scroll the ANSI console makes and of every region the stream sets (rows 0-based),
// for a user that follows what leaves the screen.
class ScrollObserver {
public:
  // Rows [top, bottom] are about to move up (n > 0) or down (n < 0) by |n| rows, |n| at most
  // their number.
  virtual void BeforeScroll(int top, int bottom, int n) = 0;
  // The scroll announced last is done.
  virtual void AfterScroll() = 0;
  // The stream set the scrolling region to rows [top, bottom] (the whole screen when reset).
  virtual void RegionSet(int top, int bottom) = 0;

protected:
  ~ScrollObserver() = default;
};

class AnsiConsole : private AnsiActions {
public:
  explicit AnsiConsole(Machine& machine) : machine_(machine) {}

  void Write(std::string_view bytes) { parser_.Write(bytes, *this); }
  void Put(std::uint8_t byte) { parser_.Put(byte, *this); }
  // Back to the ground state: no sequence pending, the console's colours, the whole screen as
  // region, auto-wrap on, the standard character sets.
  void Reset();

  // The attribute characters are written with now.
  std::uint8_t attribute() const;
  // The scrolling region, rows 0-based.
  int regionTop() const { return regionTop_; }
  int regionBottom() const { return regionBottom_; }
  void SetObserver(ScrollObserver* observer) { observer_ = observer; }
  // Whether the stream is UTF-8 (see above); CP437 until chosen. Reset keeps the choice.
  void SetUtf8(bool on) { parser_.SetUtf8(on); }

private:
  // What SGR has set; the attribute is made from it. kConsoleColour: the screen console's colour.
  static constexpr std::int8_t kConsoleColour = -1;
  struct Rendition {
    std::int8_t fore = kConsoleColour;  // 0..15; 90-97 give the bright ones
    std::int8_t back = kConsoleColour;  // 0..7
    bool bold = false, blink = false, reverse = false, conceal = false;
  };

  // The parser's actions.
  void Print(std::uint8_t byte) override;
  void PrintRun(std::string_view bytes) override;
  void PrintUnicode(char32_t ch) override;
  void Control(std::uint8_t code) override;
  void Escape(std::uint8_t intermediate, std::uint8_t final) override;
  void ControlSequence(const CsiSequence& csi) override;
  void DesignateCharset(int set, std::uint8_t final) override { lineDrawing_[set == 1] = final == '0'; }
  void InvokeCharset(int set) override { shift_ = set; }

  // How many of the bytes were put into the cursor's row in one step (0: none).
  std::size_t FillRow(std::string_view bytes);
  void PutGlyph(std::uint8_t glyph);
  void DispatchCsi(const CsiSequence& csi);
  void SetModes(const CsiSequence& csi, bool on);
  void SetRegion(const CsiSequence& csi);
  void SelectRendition(const CsiSequence& csi);
  // Takes an extended colour (5;n or 2;r;g;b) at parameter i; returns the index after it.
  // `count` is how many PC colours may be chosen (16 for text, 8 for the background).
  static int ExtendedColor(const CsiSequence& csi, int i, std::int8_t& colour, int count);
  void EraseDisplay(int mode);
  void EraseLine(int mode);
  // What Reset gives back of the screen side: rendition, region, modes, character sets.
  void ResetModes();

  int Col() const;
  int Row() const;
  void MoveTo(int col0, int row0);  // clamped to the screen
  bool InRegion(int row0) const { return row0 >= regionTop_ && row0 <= regionBottom_; }
  // Rows [top, bottom] up (n > 0) or down (n < 0), the observer told.
  void Scroll(int top, int bottom, int n);
  void LineFeed();
  void ReverseIndex();
  void SaveCursor(bool withRendition);
  void RestoreCursor(bool withRendition);

  Machine& machine_;
  AnsiParser parser_;
  ScrollObserver* observer_ = nullptr;
  Rendition rendition_{};
  int regionTop_ = 0;
  int regionBottom_ = 24;
  bool autoWrap_ = true;
  // Character sets G0 and G1 (true: line drawing) and which one SO/SI selected.
  std::array<bool, 2> lineDrawing_{false, true};
  int shift_ = 0;
  std::uint8_t lastGlyph_ = ' ';  // what REP repeats
  int savedCol_ = 0, savedRow_ = 0;
  Rendition savedRendition_{};
};

}  // namespace pc
