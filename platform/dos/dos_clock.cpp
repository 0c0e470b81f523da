#include "platform/dos/dos_clock.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace pc {

namespace {
// One field of the packed form: where it sits, how wide it is, and the range a DateTime may hold.
struct Field {
  int DateTime::*member;
  int shift, bits, offset, low, high;
};
// Seconds are kept in 2-second steps; the year counts from 1980.
constexpr Field kFields[] = {
    {&DateTime::minute, 5, 6, 0, 0, 59},        {&DateTime::hour, 11, 5, 0, 0, 23},
    {&DateTime::day, 16, 5, 0, 1, 31},          {&DateTime::month, 21, 4, 0, 1, 12},
    {&DateTime::year, 25, 7, 1980, 1980, 2107},
};
}  // namespace

DateTime GetDateTime(Machine& machine) { return machine.clock().Wall(); }

std::uint32_t PackDateTime(const DateTime& t) {
  std::uint32_t packed = static_cast<std::uint32_t>(std::clamp(t.second, 0, 59) / 2);
  for (const Field& f : kFields) {
    int v = std::clamp(t.*f.member, f.low, f.high) - f.offset;
    packed |= static_cast<std::uint32_t>(v) << f.shift;
  }
  return packed;
}

DateTime UnpackDateTime(std::uint32_t packed) {
  DateTime t;
  t.second = std::min(static_cast<int>(packed & 0x1F) * 2, 58);
  for (const Field& f : kFields) {
    int v = static_cast<int>((packed >> f.shift) & ((1u << f.bits) - 1)) + f.offset;
    t.*f.member = std::clamp(v, f.low, f.high);
  }
  t.hundredths = 0;
  return t;
}

}  // namespace pc
