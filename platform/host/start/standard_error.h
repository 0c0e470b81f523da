#pragma once
// A program's message for standard error, beside what it shows: one line of code page 437 text,
// written as UTF-8 (on the terminal it shows once the screen is closed).
#include <string_view>

namespace pc::host {

void WriteStandardErrorLine(std::string_view cp437);

}  // namespace pc::host
