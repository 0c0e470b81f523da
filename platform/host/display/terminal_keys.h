#pragma once
// Turns what the terminal types (the values of ncurses' wgetch: bytes of UTF-8 text and KEY_
// codes) into PC key codes. Text becomes CP437; a character CP437 lacks, and any byte sequence
// that is not UTF-8, becomes '?'. ESC followed at once by a letter is Alt with that letter, as
// terminals send it.
#include <cstdint>
#include <vector>

namespace pc::host {

class TerminalKeyDecoder {
public:
  // One value from the terminal; appends the PC codes it completes to out.
  void Feed(int key, std::vector<std::uint8_t>& out);
  // The terminal has nothing more ready now: a lone ESC is the Esc key.
  void EndOfInput(std::vector<std::uint8_t>& out);
  // True once after the terminal reported a new size.
  bool TakeResized();
  // Whether a line feed (Ctrl-J) is typed as itself; otherwise it is Enter, as a terminal that
  // turns Enter into a line feed sends it.
  void TypeLineFeed(bool on) { lineFeedTyped_ = on; }

private:
  void FeedByte(std::uint8_t byte, std::vector<std::uint8_t>& out);
  void FinishCharacter(char32_t ch, std::vector<std::uint8_t>& out);
  void DropPartial(std::vector<std::uint8_t>& out);

  bool escPending_ = false;
  bool resized_ = false;
  bool lineFeedTyped_ = false;
  char32_t partial_ = 0;     // the UTF-8 character being assembled
  int continuations_ = 0;    // continuation bytes still expected
  int length_ = 0;           // its length in bytes
};

}  // namespace pc::host
