#pragma once
// The character generator of the window, read at run time from the console font that the Debian
// package console-data installs (the PC's own 8 x 16 glyphs in CP437 order, with a Unicode
// table); a PSF file, gzip-compressed or not.
#include <string>

#include "platform/devices/vga_font.h"

namespace pc::host {

inline constexpr const char* kVgaFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// False with a message in error when the file cannot be read or holds no 8 x 16 font.
bool LoadConsoleFont(const std::string& path, VgaFont& font, std::string& error);

}  // namespace pc::host
