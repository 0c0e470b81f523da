#pragma once
// The console: the mode-3 screen in video memory as one 80x25 window. Positions are column and row
// counted from 1; the cursor lives in the BIOS data area, shared with the ANSI console.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/types/str255.h"

namespace pc {

class Machine;

class Console {
public:
  explicit Console(Machine& machine) : machine_(machine) {}

  void SetTextColor(int color);        // 0..15
  void SetBackground(int color);       // 0..7
  std::uint8_t textAttr() const { return textAttr_; }

  void ClrScr();                       // every cell blank in the current background, cursor 1,1
  void GotoXY(int col, int row);       // ignored outside the screen
  int WhereX() const;                  // cursor column, 1..80
  int WhereY() const;                  // cursor row, 1..25

  // Characters at the cursor, which advances; CR and LF move the cursor; past the last row the
  // screen scrolls up; the bell (7) sounds and shows nothing; backspace moves left. The 80th
  // character of a row moves the cursor to the next row at once, so WhereX is always where the
  // next character goes.
  void Write(std::string_view text);
  void WriteChar(char c);
  void WriteLine(std::string_view text);  // text, then CR LF
  void InsertLine();                   // blank row at the cursor row, the rows below move down
  void DeleteLine();                   // the cursor row goes, the rows below move up

  // The user types a line of up to 255 characters, with backspace editing, ended by Enter;
  // echoed at the cursor. Extended keys are ignored; further characters past 255 are not taken.
  // The cursor ends on the next line.
  Str255 ReadLine();

  // Reads row r (1..25) back as 80 CP437 characters.
  std::string_view RowText(int row, char* buffer80) const;
  // Row r without its trailing blanks.
  std::string_view TrimmedRowText(int row, char* buffer80) const;
  // The 25 rows without trailing blanks, each followed by LF.
  std::string ScreenText() const;

private:
  // Shows the character's glyph at the cursor and advances, whatever its code.
  void PutGlyph(std::uint8_t code);
  void NextRow(int col);
  // Moves the cursor one cell back (to the end of the row above from column 1) and blanks it.
  void EraseBack();

  Machine& machine_;
  std::uint8_t textAttr_ = 0x07;
};

}  // namespace pc
