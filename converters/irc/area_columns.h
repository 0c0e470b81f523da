#pragma once
// Which columns of the conversation area hold its text and which a panel (a nick list, a buffer
// list, their frame), found at a repaint that shifted the text by k rows: see area_capture.h for
// the rules.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace sivoirc {

// Columns [left, right] of a row, 0-based.
struct Columns {
  int left = 0;
  int right = 79;
};

// Screen rows as video memory holds them: character and attribute of each of 80 cells.
struct RowPair {
  const std::uint8_t* was;  // the area before: row i at was + i * 160
  const std::uint8_t* is;   // the area now
};

// The text columns when rows [top, bottom) moved up by k in columns between panels at one side
// or both, and at least one of them holds text; none when no such panels exist.
std::optional<Columns> FindPanels(const RowPair& rows, std::size_t top, std::size_t bottom, std::size_t k);

}  // namespace sivoirc
