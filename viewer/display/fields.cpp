/*
 * Fits numbers and names into fixed-width fields by padding, shortening or cutting them.
 */
#include "viewer/display/fields.h"

namespace sivo {

PlacedField NumberField(int column, int width, std::uint64_t value) {
  std::string digits = std::to_string(value);
  const auto room = static_cast<std::size_t>(width) + 1;  // the field and the blank before it
  static constexpr struct { std::uint64_t divisor; char unit; } kUnits[] = {
      {1000, 'k'}, {1000000, 'M'}, {1000000000, 'G'}, {1000000000000, 'T'}, {1000000000000000, 'P'}};
  for (const auto& u : kUnits) {
    if (digits.size() <= room) break;
    // Divides the original value each time: 12500000 in width 6 has 8 digits for 7 places and
    // becomes "12500k".
    digits = std::to_string(value / u.divisor) + u.unit;
  }
  if (digits.size() < static_cast<std::size_t>(width)) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), ' ');
  return {column + width - static_cast<int>(digits.size()), digits};
}

std::string NameField(std::string_view name, std::size_t width) {
  if (name.size() <= width) return std::string(name);
  // One place goes to the mark, so a name that is cut needs a width of at least 1.
  std::string cut(name.substr(0, width - 1));
  cut += kCutMark;
  return cut;
}

}  // namespace sivo
