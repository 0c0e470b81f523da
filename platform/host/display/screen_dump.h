#pragma once
// PC_SCREEN: the 25 rows of the screen as the display shows them, as UTF-8 text, one line each ending in LF, trailing blanks
// removed. Written at program end on every way out.
#include <string>

#include "platform/machine/scan_out.h"

namespace pc::host {

std::string ScreenDumpText(const ShownScreen& screen);
// Writes the dump to path; false with a message in error when the file cannot be written.
bool WriteScreenDump(const std::string& path, const ShownScreen& screen, std::string& error);

}  // namespace pc::host
