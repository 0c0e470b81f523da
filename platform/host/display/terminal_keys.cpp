/*
 * Decodes terminal input one value at a time into PC key codes appended to the caller's vector.
 * Feed sorts out resizes, a held ESC and curses key codes, and passes plain bytes to FeedByte,
 * which assembles UTF-8 characters for FinishCharacter to check and convert. A held ESC and a
 * half-read character survive between calls, but never both at once. The caller ends each burst
 * with EndOfInput, or a lone ESC stays held until the next key.
 */
#include "platform/host/display/terminal_keys.h"

#include <curses.h>

#include "platform/console/keyboard.h"
#include "platform/types/cp437.h"

namespace pc::host {

namespace {

// An extended key goes out as two bytes, 0 and then its code; others as the code alone.
struct CursesKey {
  int curses;
  std::uint8_t code;
  bool extended;
};

// The terminal's special keys and what the PC keyboard gives for them.
const CursesKey kCursesKeys[] = {
    {KEY_F(1), scan::kF1, true},   {KEY_F(2), scan::kF2, true},   {KEY_F(3), scan::kF3, true},
    {KEY_F(4), scan::kF4, true},   {KEY_F(5), scan::kF5, true},   {KEY_F(6), scan::kF6, true},
    {KEY_F(7), scan::kF7, true},   {KEY_F(8), scan::kF8, true},   {KEY_F(9), scan::kF9, true},
    {KEY_F(10), scan::kF10, true}, {KEY_F(11), scan::kF11, true}, {KEY_F(12), scan::kF12, true},
    {KEY_UP, scan::kUp, true},     {KEY_DOWN, scan::kDown, true}, {KEY_LEFT, scan::kLeft, true},
    {KEY_RIGHT, scan::kRight, true}, {KEY_HOME, scan::kHome, true}, {KEY_END, scan::kEnd, true},
    {KEY_PPAGE, scan::kPgUp, true}, {KEY_NPAGE, scan::kPgDn, true}, {KEY_IC, scan::kInsert, true},
    {KEY_DC, scan::kDelete, true}, {KEY_A1, scan::kHome, true},   {KEY_A3, scan::kPgUp, true},
    {KEY_C1, scan::kEnd, true},    {KEY_C3, scan::kPgDn, true},   {KEY_BTAB, scan::kShiftTab, true},
    {KEY_BACKSPACE, key::kBackspace, false}, {KEY_ENTER, key::kEnter, false},
    {127, key::kBackspace, false}, {'\n', key::kEnter, false}};

void Emit(const CursesKey& k, std::vector<std::uint8_t>& out) {
  if (k.extended) out.push_back(0);
  out.push_back(k.code);
}

}  // namespace

void TerminalKeyDecoder::Feed(int key, std::vector<std::uint8_t>& out) {
  // Returns before the other checks, so a resize leaves a held ESC or half-read character intact.
  if (key == KEY_RESIZE) {
    resized_ = true;
    return;
  }
  // 27 then 'x' gives 0, 45. Without an Alt code the Esc goes out and the key runs on through the
  // checks below, so a second ESC is held in its turn.
  if (escPending_) {
    escPending_ = false;
    std::uint8_t alt = key >= 0 && key < 128 ? scan::AltLetter(static_cast<char>(key)) : 0;
    if (alt != 0) {
      out.push_back(0);
      out.push_back(alt);
      return;
    }
    out.push_back(key::kEsc);
  }
  // Must precede the table lookup, which would turn the line feed into Enter.
  if (key == '\n' && lineFeedTyped_) {
    DropPartial(out);
    out.push_back('\n');
    return;
  }
  // 127 and line feed lie below KEY_MIN but have table entries too.
  if (key >= KEY_MIN || key == 127 || key == '\n') {
    DropPartial(out);
    if (key >= KEY_F(13) && key <= KEY_F(22)) {  // shifted function keys
      out.push_back(0);
      out.push_back(static_cast<std::uint8_t>(scan::kShiftF1 + (key - KEY_F(13))));
      return;
    }
    for (const CursesKey& k : kCursesKeys)
      if (k.curses == key) return Emit(k, out);
    return;  // mouse reports and keys the PC has no code for
  }
  if (key < 0 || key > 255) return;
  // Inside a character ESC goes to FeedByte instead, so that the '?' for the broken character
  // comes out first.
  if (key == key::kEsc && continuations_ == 0) {
    escPending_ = true;
    return;
  }
  FeedByte(static_cast<std::uint8_t>(key), out);
}

void TerminalKeyDecoder::FeedByte(std::uint8_t b, std::vector<std::uint8_t>& out) {
  if (continuations_ > 0) {
    if ((b & 0xC0) == 0x80) {
      // Each continuation byte adds six bits: 0xC3 0xA4 gives 0x03, then 0xE4.
      partial_ = (partial_ << 6) | (b & 0x3F);
      if (--continuations_ == 0) FinishCharacter(partial_, out);
      return;
    }
    DropPartial(out);  // the character broke off; b starts afresh
    if (b == key::kEsc) {
      escPending_ = true;
      return;
    }
  }
  if (b < 0x80) {
    out.push_back(b);
  } else if ((b & 0xE0) == 0xC0) {
    partial_ = b & 0x1F;
    continuations_ = 1;
  } else if ((b & 0xF0) == 0xE0) {
    partial_ = b & 0x0F;
    continuations_ = 2;
  } else if ((b & 0xF8) == 0xF0) {
    partial_ = b & 0x07;
    continuations_ = 3;
  } else {
    out.push_back('?');  // a stray continuation byte or no UTF-8 lead byte at all
    return;
  }
  // Kept because continuations_ has counted down to 0 when FinishCharacter needs the length.
  length_ = continuations_ + 1;
}

void TerminalKeyDecoder::FinishCharacter(char32_t ch, std::vector<std::uint8_t>& out) {
  // Smallest code point that needs each length; 0xC0 0x80 yields 0, below 0x80, and becomes '?'.
  static constexpr char32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
  bool valid = ch >= kMinForLength[length_] && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
  int code = valid ? UnicodeToCp437(ch) : -1;
  out.push_back(code < 0 ? '?' : static_cast<std::uint8_t>(code));
}

// Gives one '?' however many bytes had arrived; partial_ may stay, as the next lead byte
// overwrites it.
void TerminalKeyDecoder::DropPartial(std::vector<std::uint8_t>& out) {
  if (continuations_ == 0) return;
  continuations_ = 0;
  out.push_back('?');
}

// Leaves a half-read character alone, since its remaining bytes may come with the next read.
void TerminalKeyDecoder::EndOfInput(std::vector<std::uint8_t>& out) {
  if (escPending_) {
    escPending_ = false;
    out.push_back(key::kEsc);
  }
}

bool TerminalKeyDecoder::TakeResized() {
  bool r = resized_;
  resized_ = false;
  return r;
}

}  // namespace pc::host
