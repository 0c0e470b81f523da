#pragma once
// The character generator of the window, read at run time from a console font that a Debian
// package installs: first the terminal font for code page 437 of xfonts-terminus-dos (a PCF
// file, in CP437 order), else the PC's own glyphs of console-data (a PSF file with a Unicode
// table). Either file may be gzip-compressed.
#include <array>
#include <string>

#include "platform/devices/vga_font.h"

namespace pc::host {

// The fonts looked for, in order, and the package each comes from.
struct ConsoleFontFile {
  const char* path;
  const char* package;
};
inline constexpr std::array<ConsoleFontFile, 2> kVgaFonts = {{
    {"/usr/share/fonts/X11/misc/ter-u16n_ibm437.pcf.gz", "xfonts-terminus-dos"},
    {"/usr/share/consolefonts/default8x16.psf.gz", "console-data"},
}};

// False with a message in error when the file cannot be read or holds no 8 x 16 font.
bool LoadConsoleFont(const std::string& path, VgaFont& font, std::string& error);

// The first of kVgaFonts that loads; its path in loaded. False with the message of the first
// font when none does.
bool LoadVgaFont(VgaFont& font, std::string& loaded, std::string& error);

}  // namespace pc::host
