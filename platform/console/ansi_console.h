#pragma once
// The ANSI console: interprets a byte stream as the DOS console driver with an ANSI driver does,
// drawing into the same cells and cursor as the screen console. Keyboard reassignment is never
// honoured; unknown sequences are swallowed whole and parameters are clamped.
//
// Understood: CUP/HVP, CUU/CUD/CUF/CUB, CHA, VPA, SCP/RCP (ESC[s, ESC[u), ESC 7/ESC 8, IND, NEL,
// RI, RIS, ED and EL 0..2 (ED 2 also homes the cursor, as the DOS driver does), IL, DL, ICH, DCH,
// ECH, SGR (bold is bright, 30-37/40-47, 90-97/100-107, 256 and direct colours to the nearest of
// the sixteen). DSR is answered nowhere. The last column wraps as modern terminals do: the cursor
// stays on it until the next printable character, so 80 characters and CR LF take one row.
#include <array>
#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

class AnsiConsole {
public:
  explicit AnsiConsole(Machine& machine) : machine_(machine) {}

  void Write(std::string_view bytes);
  void Put(std::uint8_t byte);
  // Back to the ground state (no sequence pending, light grey on black).
  void Reset();

  // The attribute characters are written with now.
  std::uint8_t attribute() const;
  // True (once) when the cursor stands on a wrap still pending from the last column: the screen
  // console then wraps before it writes, as both write on the one screen.
  bool TakeWrapPending();

  static constexpr int kMaxParams = 16;
  static constexpr int kMaxParamValue = 9999;

private:
  enum class State : std::uint8_t { Ground, Escape, EscapeArgument, Csi, CsiQuoted, ControlString };

  // What SGR has set; the attribute is made from it.
  struct Rendition {
    std::uint8_t fore = 7;  // 0..15; 90-97 give the bright ones
    std::uint8_t back = 0;  // 0..7
    bool bold = false, blink = false, reverse = false, conceal = false;
  };

  void Ground(std::uint8_t b);
  void Escape(std::uint8_t b);
  void CsiByte(std::uint8_t b);
  // C0 controls; true when b was one that acts (in every state).
  bool Control(std::uint8_t b);
  void Print(std::uint8_t b);
  void DispatchCsi(std::uint8_t final);
  void SelectRendition();
  // Takes an extended colour (5;n or 2;r;g;b) at params_[i]; returns the index after it.
  // `count` is how many PC colours may be chosen (16 for text, 8 for the background).
  int ExtendedColor(int i, std::uint8_t& colour, int count) const;
  void EraseDisplay(int mode);
  void EraseLine(int mode);

  void BeginSequence();
  int ParamCount() const;
  int Param(int i, int dflt) const;  // 0 or missing give dflt
  int Col() const;
  int Row() const;
  void MoveTo(int col0, int row0);  // clamped to the screen
  void LineFeed();
  void ReverseIndex();
  void SaveCursor(bool withRendition);
  void RestoreCursor(bool withRendition);
  bool WrapPending() const;

  Machine& machine_;
  State state_ = State::Ground;
  Rendition rendition_{};
  std::array<int, kMaxParams> params_{};
  int paramIndex_ = 0;           // parameters past kMaxParams are dropped
  bool anyParam_ = false;
  bool atParamStart_ = true;     // a quote here opens a reassignment string
  int quotedLength_ = 0;
  bool privateMarker_ = false;   // ?, <, =, > or intermediates: not a sequence of ours
  bool stringEscape_ = false;    // ESC seen inside a control string (ESC \ ends it)
  // A printable in the last column leaves the cursor there with the wrap pending, as long as
  // nothing moves the cursor away from that cell.
  bool wrapPending_ = false;
  int wrapRow_ = 0;
  int savedCol_ = 0, savedRow_ = 0;
  Rendition savedRendition_{};
};

}  // namespace pc
