#pragma once
// Values in the fixed fields of the status line and the windows. A number is right-aligned in
// its field; one digit more takes the blank in front of the field; a longer one is shortened with
// k, M or G (thousands, millions, billions, rounded down) to fit field and blank, so no label is
// covered and nothing else on the line moves. A name longer than its field is cut to it and ends
// in a mark that says so.
#include <cstdint>
#include <string>
#include <string_view>

namespace sivo {

// The number's text and the column it starts at.
struct PlacedField {
  int column;
  std::string text;
};
PlacedField NumberField(int column, int width, std::uint64_t value);
std::string NameField(std::string_view name, std::size_t width);

inline constexpr char kCutMark = '\xAF';  // CP437 "»"

}  // namespace sivo
