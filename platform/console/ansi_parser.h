#pragma once
// The reader of the byte stream the ANSI console gets: turns bytes into actions (characters to
// show, controls, escape and control sequences, character-set selection) and hands them to an
// AnsiActions. It knows no screen; what an action does is the receiver's business.
//
// Reading, as the DOS console with an ANSI driver reads it:
// - Ground: NUL and DEL are padding and dropped; SO and SI invoke G1 and G0; ESC starts a
//   sequence; BEL, BS, HT, LF and CR are controls; every other byte, other C0 codes included, is
//   a character (their glyphs show).
// - Inside any sequence BEL, BS, HT, LF and CR still act, ESC starts a new sequence, CAN and SUB
//   abandon it, and other C0 codes are dropped.
// - ESC F: an escape sequence for F in 0x30..0x7E, except the openers below; any other byte after
//   ESC ends it unread. ESC I F (I in 0x20..0x2F) keeps the first intermediate and waits for a
//   final in 0x30..0x7E, skipping other bytes; ESC ( F and ESC ) F designate G0 and G1.
// - ESC [ opens a control sequence: digits make parameters (clamped at kMaxParamValue, those past
//   kMaxParams dropped), ';' and ':' separate them, a quote at the start of a parameter (after
//   ESC [, ESC [ ? or a separator) opens a key-reassignment string (skipped up to the closing
//   quote; CAN, SUB or more than kMaxQuoted bytes of strings abandon the sequence; it counts as a
//   parameter without a value). '<' '=' '>' '?' before everything else are the
//   prefix; intermediates are kept; a prefix byte anywhere else marks the sequence malformed. A
//   byte in 0x40..0x7E ends it; bytes of 0x7F and above are skipped.
// - ESC ] P X ^ _ open a control string, skipped up to BEL, CAN, SUB or ESC \ (ESC with another
//   byte ends it and starts that escape sequence).
// - With UTF-8 chosen, a well-formed sequence of two to four bytes in ground is one character;
//   the bytes of a broken, overlong or surrogate one, and bytes that lead nothing, are characters
//   each. A sequence broken off by an ASCII byte shows its bytes, then the ASCII byte is read.
#include <array>
#include <cstdint>
#include <string_view>

namespace pc {

// A control sequence as read: ESC [ prefix parameters intermediates final.
struct CsiSequence {
  static constexpr int kMaxParams = 16;
  static constexpr int kMaxParamValue = 9999;
  static constexpr int kMaxIntermediates = 2;

  std::array<int, kMaxParams> params{};  // 0 where a parameter was empty or a quoted string
  int paramCount = 0;                    // 0 when the sequence had no parameter bytes at all
  std::uint8_t prefix = 0;               // '<' '=' '>' '?' or 0
  std::array<std::uint8_t, kMaxIntermediates> intermediates{};  // the first ones, in order
  int intermediateCount = 0;             // how many there were, also past those kept
  bool malformed = false;                // a prefix byte after the start
  std::uint8_t final = 0;

  // Parameter i, with dflt where it is missing or 0.
  int Param(int i, int dflt) const {
    if (i >= paramCount) return dflt;
    int v = params[static_cast<std::size_t>(i)];
    return v == 0 ? dflt : v;
  }
  // Parameter i as given, 0 where missing.
  int Raw(int i) const { return i < paramCount ? params[static_cast<std::size_t>(i)] : 0; }
};

// What the parser finds, in stream order.
class AnsiActions {
public:
  // A byte to show through the character set in use.
  virtual void Print(std::uint8_t byte) = 0;
  // Several such bytes in a row, all of 0x20 and above and none DEL (below 0x80 with UTF-8
  // chosen); the same as Print on each.
  virtual void PrintRun(std::string_view bytes) {
    for (char c : bytes) Print(static_cast<std::uint8_t>(c));
  }
  // A character read from UTF-8, U+0080 or above.
  virtual void PrintUnicode(char32_t ch) = 0;
  // BEL, BS, HT, LF or CR.
  virtual void Control(std::uint8_t code) = 0;
  // ESC F, or ESC I F with intermediate I (0 without), other than a designation.
  virtual void Escape(std::uint8_t intermediate, std::uint8_t final) = 0;
  virtual void ControlSequence(const CsiSequence& csi) = 0;
  // ESC ( F (set 0) or ESC ) F (set 1).
  virtual void DesignateCharset(int set, std::uint8_t final) = 0;
  // SO (set 1) or SI (set 0).
  virtual void InvokeCharset(int set) = 0;

protected:
  ~AnsiActions() = default;
};

class AnsiParser {
public:
  static constexpr int kMaxQuoted = 255;  // a reassignment string longer than this is not one

  void Write(std::string_view bytes, AnsiActions& actions);
  void Put(std::uint8_t byte, AnsiActions& actions);
  // Ground state: no sequence and no UTF-8 character pending. The UTF-8 choice stays.
  void Reset();
  // Whether the stream is UTF-8; CP437 until chosen. A character begun is dropped.
  void SetUtf8(bool on) { utf8_ = on; utf8Length_ = 0; }

private:
  enum class State : std::uint8_t { Ground, Escape, EscapeIntermediate, Csi, CsiQuoted, ControlString };

  // How many bytes from the start are a run of plain characters in ground (0: none).
  std::size_t PlainRun(std::string_view bytes) const;
  void Ground(std::uint8_t b, AnsiActions& actions);
  // The controls that act in every state; true when b was one that the state is done with.
  bool SequenceControl(std::uint8_t b, AnsiActions& actions);
  void EscapeByte(std::uint8_t b, AnsiActions& actions);
  void EscapeIntermediate(std::uint8_t b, AnsiActions& actions);
  void CsiByte(std::uint8_t b, AnsiActions& actions);
  void QuotedByte(std::uint8_t b);
  void ControlStringByte(std::uint8_t b, AnsiActions& actions);
  void Utf8Byte(std::uint8_t b, AnsiActions& actions);
  void FlushUtf8Bytes(AnsiActions& actions);

  State state_ = State::Ground;
  CsiSequence csi_{};
  int paramIndex_ = 0;        // parameters past kMaxParams are dropped
  bool atParamStart_ = true;  // a quote here opens a reassignment string
  int quotedLength_ = 0;
  bool stringEscape_ = false;  // ESC seen inside a control string (ESC \ ends it)
  std::uint8_t escIntermediate_ = 0;
  bool utf8_ = false;
  std::array<std::uint8_t, 4> utf8Bytes_{};  // a UTF-8 sequence begun
  int utf8Length_ = 0, utf8Needed_ = 0;
};

}  // namespace pc
