#include "platform/console/screen_console.h"

#include <cstring>

#include "platform/machine/machine.h"

namespace pc {

void Console::SetTextColor(int color) {
  textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0xF0) | (color & 0x0F));
}

void Console::SetBackground(int color) {
  textAttr_ = static_cast<std::uint8_t>((textAttr_ & 0x0F) | ((color & 0x07) << 4));
}

void Console::ClrScr() {
  for (int r = 0; r < kScreenRows; ++r)
    for (int c = 0; c < kScreenColumns; ++c) machine_.video.Set(c, r, ' ', textAttr_);
  machine_.SetCursor0(0, 0);
}

void Console::GotoXY(int col, int row) {
  if (col < 1 || col > kScreenColumns || row < 1 || row > kScreenRows) return;
  machine_.SetCursor0(col - 1, row - 1);
}

int Console::WhereX() const { return machine_.CursorCol0() + 1; }
int Console::WhereY() const { return machine_.CursorRow0() + 1; }

void Console::ScrollUp() {
  auto& v = machine_.video.bytes;
  std::memmove(v.data(), v.data() + kScreenColumns * 2, (kScreenRows - 1) * kScreenColumns * 2);
  for (int c = 0; c < kScreenColumns; ++c) machine_.video.Set(c, kScreenRows - 1, ' ', textAttr_);
}

void Console::WriteChar(char ch) {
  int col = machine_.CursorCol0();
  int row = machine_.CursorRow0();
  auto uc = static_cast<std::uint8_t>(ch);
  switch (uc) {
    case 7: machine_.speaker.Sound(800); machine_.WaitMs(100); machine_.speaker.NoSound(); return;
    case 8: if (col > 0) --col; break;
    case 10: ++row; break;
    case 13: col = 0; break;
    default:
      machine_.video.Set(col, row, uc, textAttr_);
      if (++col >= kScreenColumns) { col = 0; ++row; }
      break;
  }
  if (row >= kScreenRows) {
    ScrollUp();
    row = kScreenRows - 1;
  }
  machine_.SetCursor0(col, row);
}

void Console::Write(std::string_view text) {
  for (char c : text) WriteChar(c);
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void Console::InsertLine() {
  int row = machine_.CursorRow0();
  auto& v = machine_.video.bytes;
  std::memmove(v.data() + (row + 1) * kScreenColumns * 2, v.data() + row * kScreenColumns * 2,
               static_cast<std::size_t>((kScreenRows - 1 - row) * kScreenColumns * 2));
  for (int c = 0; c < kScreenColumns; ++c) machine_.video.Set(c, row, ' ', textAttr_);
}

void Console::DeleteLine() {
  int row = machine_.CursorRow0();
  auto& v = machine_.video.bytes;
  std::memmove(v.data() + row * kScreenColumns * 2, v.data() + (row + 1) * kScreenColumns * 2,
               static_cast<std::size_t>((kScreenRows - 1 - row) * kScreenColumns * 2));
  for (int c = 0; c < kScreenColumns; ++c) machine_.video.Set(c, kScreenRows - 1, ' ', textAttr_);
}

Str255 Console::ReadLine() {
  Str255 line;
  for (;;) {
    std::uint8_t k = machine_.keyboard.ReadKey();
    if (k == 0) { machine_.keyboard.ReadKey(); continue; }  // extended keys do not edit
    if (k == key::kEnter) break;
    if (k == key::kBackspace) {
      if (!line.empty()) { line.Resize(line.size() - 1); Write("\b \b"); }
      continue;
    }
    if (line.size() < Str255::kMax) { line.Append(static_cast<char>(k)); WriteChar(static_cast<char>(k)); }
  }
  Write("\r\n");
  return line;
}

std::string_view Console::RowText(int row, char* buffer80) const {
  for (int c = 0; c < kScreenColumns; ++c)
    buffer80[c] = static_cast<char>(machine_.video.Char(c, row - 1));
  return {buffer80, static_cast<std::size_t>(kScreenColumns)};
}

}  // namespace pc
