#pragma once
// DOS date and time services and the packed 32-bit date-and-time form: bits 0-4 seconds/2,
// 5-10 minute, 11-15 hour, 16-20 day, 21-24 month, 25-31 year-1980.
#include <cstdint>

#include "platform/machine/clock.h"

namespace pc {

class Machine;

DateTime GetDateTime(Machine& machine);
std::uint32_t PackDateTime(const DateTime& t);
DateTime UnpackDateTime(std::uint32_t packed);

}  // namespace pc
