#include "platform/console/screen_console.h"

#include "platform/console/row_trim.h"
#include "platform/console/screen_cells.h"
#include "platform/machine/machine.h"

namespace pc {

void Console::SetTextColor(int color) {
  textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0xF0) | (color & 0x0F));
}

void Console::SetBackground(int color) {
  textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0x0F) | ((color & 0x07) << 4));
}

void Console::ClrScr() {
  for (int r = 0; r < kScreenRows; ++r) cells::Fill(machine_.screen, r, 0, kScreenColumns - 1, textAttr_);
  machine_.SetCursor0(0, 0);
}

void Console::GotoXY(int col, int row) {
  if (col < 1 || col > kScreenColumns || row < 1 || row > kScreenRows) return;
  machine_.SetCursor0(col - 1, row - 1);
}

int Console::WhereX() const { return machine_.CursorCol0() + 1; }
int Console::WhereY() const { return machine_.CursorRow0() + 1; }

void Console::NextRow(int col) {
  int row = machine_.CursorRow0() + 1;
  if (row >= kScreenRows) {
    cells::ScrollUp(machine_.screen, 0, kScreenRows - 1, 1, textAttr_);
    row = kScreenRows - 1;
  }
  machine_.SetCursor0(col, row);
}

void Console::PutGlyph(std::uint8_t code) {
  int col = machine_.CursorCol0();
  machine_.screen.Set(col, machine_.CursorRow0(), code, textAttr_);
  if (col + 1 < kScreenColumns) {
    machine_.SetCursor0(col + 1, machine_.CursorRow0());
  } else {
    NextRow(0);
  }
}

void Console::WriteChar(char ch) {
  machine_.teletype.Put(ch);
  auto code = static_cast<std::uint8_t>(ch);
  int col = machine_.CursorCol0();
  switch (code) {
    case 7: machine_.speaker.Bell(); break;
    case 8: if (col > 0) machine_.SetCursor0(col - 1, machine_.CursorRow0()); break;
    case 10: NextRow(col); break;
    case 13: machine_.SetCursor0(0, machine_.CursorRow0()); break;
    default: PutGlyph(code); break;
  }
}

void Console::Write(std::string_view text) {
  for (char c : text) WriteChar(c);
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Console::InsertLine() {
  cells::ScrollDown(machine_.screen, machine_.CursorRow0(), kScreenRows - 1, 1, textAttr_);
}

void Console::DeleteLine() {
  cells::ScrollUp(machine_.screen, machine_.CursorRow0(), kScreenRows - 1, 1, textAttr_);
}

void Console::EraseBack() {
  int col = machine_.CursorCol0();
  int row = machine_.CursorRow0();
  if (col > 0) {
    --col;
  } else if (row > 0) {
    --row;
    col = kScreenColumns - 1;
  } else {
    return;
  }
  machine_.screen.Set(col, row, ' ', textAttr_);
  machine_.SetCursor0(col, row);
  machine_.teletype.Put('\b');
}

Str255 Console::ReadLine() {
  Str255 line;
  for (;;) {
    std::uint8_t k = machine_.keyboard.ReadKey();
    if (k == 0) { machine_.keyboard.ReadKey(); continue; }  // extended keys do not edit
    if (k == key::kEnter) break;
    if (k == key::kBackspace) {
      if (!line.empty()) { line.Resize(line.size() - 1); EraseBack(); }
      continue;
    }
    if (line.size() < Str255::kMax) {
      line.Append(static_cast<char>(k));
      PutGlyph(k);
      machine_.teletype.Put(static_cast<char>(k));
    }
  }
  Write("\r\n");
  return line;
}

std::string_view Console::RowText(int row, char* buffer80) const {
  bool onScreen = row >= 1 && row <= kScreenRows;
  for (int c = 0; c < kScreenColumns; ++c)
    buffer80[c] = onScreen ? static_cast<char>(machine_.screen.Char(c, row - 1)) : ' ';
  return {buffer80, static_cast<std::size_t>(kScreenColumns)};
}

std::string_view Console::TrimmedRowText(int row, char* buffer80) const {
  std::string_view text = RowText(row, buffer80);
  int length = TrimmedLength(kScreenColumns, [&](int col) { return text[col] == ' '; });
  return text.substr(0, static_cast<std::size_t>(length));
}

std::string Console::ScreenText() const {
  std::string all;
  char buffer[kScreenColumns];
  for (int row = 1; row <= kScreenRows; ++row) {
    all += TrimmedRowText(row, buffer);
    all += '\n';
  }
  return all;
}

}  // namespace pc
