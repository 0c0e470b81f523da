#pragma once
// A screen row without its trailing blanks, for every reader of rows (the console's read-back, the
// screen dump, the painter): what counts as blank is each reader's own rule.
namespace pc {

// The number of leading cells of a row of `columns` that remain once the blank cells at its end
// are cut; `blank(col)` tells whether cell col is blank.
template <typename IsBlank>
constexpr int TrimmedLength(int columns, IsBlank blank) {
  while (columns > 0 && blank(columns - 1)) --columns;
  return columns;
}

}  // namespace pc
