#include "converters/irc/area_columns.h"

#include <array>

namespace sivoirc {

namespace {

constexpr int kColumns = 80;
constexpr std::size_t kRowBytes = kColumns * 2;

// What a column did between the two screens.
struct ColumnMoves {
  std::array<bool, kColumns> shifted{};    // equal to the column k rows further down before
  std::array<bool, kColumns> unshifted{};  // equal to the column before, in the same rows
  std::array<bool, kColumns> frame{};      // one line-drawing character, unchanged, in every row
  std::array<bool, kColumns> text{};       // not blank in some row now
};

// A vertical line: '|' or one of code page 437's box-drawing characters.
bool FrameCharacter(std::uint8_t c) { return c == '|' || (c >= 0xB3 && c <= 0xDA); }

ColumnMoves Moves(const RowPair& rows, std::size_t top, std::size_t bottom, std::size_t k) {
  ColumnMoves m;
  for (int c = 0; c < kColumns; ++c) {
    const std::size_t at = static_cast<std::size_t>(c) * 2;
    bool unshifted = true, frame = FrameCharacter(rows.is[top * kRowBytes + at]), text = false;
    for (std::size_t i = top; i < bottom; ++i) {
      std::uint8_t now = rows.is[i * kRowBytes + at];
      unshifted = unshifted && now == rows.was[i * kRowBytes + at];
      frame = frame && now == rows.is[top * kRowBytes + at];
      text = text || now != ' ';
    }
    m.unshifted[c] = unshifted;
    m.frame[c] = frame && unshifted;
    m.text[c] = text;
  }
  // Rows of the copy with no text between the columns that stood still at the edges match
  // anything under the shift when they end it: new text fills them.
  int left = 0, right = kColumns - 1;
  while (left < kColumns && m.unshifted[left]) ++left;
  while (right > left && m.unshifted[right]) --right;
  std::size_t end = bottom;
  auto blank = [&](std::size_t i) {
    for (int c = left; c <= right; ++c)
      if (rows.was[i * kRowBytes + static_cast<std::size_t>(c) * 2] != ' ') return false;
    return true;
  };
  while (end > top && blank(end - 1)) --end;
  for (int c = 0; c < kColumns; ++c) {
    const std::size_t at = static_cast<std::size_t>(c) * 2;
    bool shifted = top + k < end;
    for (std::size_t i = top; i + k < end && shifted; ++i) shifted = rows.is[i * kRowBytes + at] == rows.was[(i + k) * kRowBytes + at];
    m.shifted[c] = shifted;
  }
  return m;
}

// How many columns from one edge inward (step +1 from the left, -1 from the right) are a panel:
// columns that stood still up to the innermost one that did not also move with the text, then
// on to its frame across blank columns.
int PanelWidth(const ColumnMoves& m, int edge, int step) {
  int width = 0;
  for (int n = 0, c = edge; n < kColumns && m.unshifted[c]; ++n, c += step)
    if (!m.shifted[c]) width = n + 1;
  if (width == 0) return 0;
  for (int n = width, c = edge + step * width; n < kColumns && m.unshifted[c] && (m.frame[c] || !m.text[c]); ++n, c += step)
    if (m.frame[c]) width = n + 1;
  return width;
}

}  // namespace

std::optional<Columns> FindPanels(const RowPair& rows, std::size_t top, std::size_t bottom, std::size_t k) {
  ColumnMoves m = Moves(rows, top, bottom, k);
  int leftWidth = PanelWidth(m, 0, 1);
  int rightWidth = PanelWidth(m, kColumns - 1, -1);
  Columns text{leftWidth, kColumns - 1 - rightWidth};
  if ((leftWidth == 0 && rightWidth == 0) || text.left > text.right) return std::nullopt;
  bool anyText = false;
  for (int c = text.left; c <= text.right; ++c) {
    if (!m.shifted[c]) return std::nullopt;
    anyText = anyText || m.text[c];
  }
  if (!anyText) return std::nullopt;
  return text;
}

}  // namespace sivoirc
