/*
 * Reads a font file into memory, picks the PCF or PSF parser by its first four bytes and lets that
 * fill the caller's VgaFont. LoadVgaFont goes through kVgaFonts in order by way of LoadConsoleFont
 * and stops at the first success.
 */
#include "platform/host/display/console_font.h"

#include <zlib.h>

#include <vector>

namespace pc::host {

namespace {

constexpr std::size_t kLargestFont = 1 << 20;  // a console font is a few kilobytes

// The file's bytes, uncompressed when it is gzip data (gzread passes other files through).
bool ReadFontFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::uint8_t buffer[16384];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0 && bytes.size() < kLargestFont)
    bytes.insert(bytes.end(), buffer, buffer + n);
  // n is 0 only at the end of the data: negative means a read error, positive that the size limit
  // stopped the loop.
  bool ok = n == 0 && bytes.size() < kLargestFont;
  gzclose(file);
  return ok;
}

}  // namespace

bool LoadConsoleFont(const std::string& path, VgaFont& font, std::string& error) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (!ReadFontFile(path, bytes)) {
    error = "Schrift " + path + " nicht lesbar";
    return false;
  }
  const bool pcf = bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 'f' && bytes[2] == 'c' && bytes[3] == 'p';
  if (!(pcf ? ParsePcfFont(bytes, font, reason) : ParsePsfFont(bytes, font, reason))) {
    error = "Schrift " + path + ": " + reason;
    return false;
  }
  return true;
}

bool LoadVgaFont(VgaFont& font, std::string& loaded, std::string& error) {
  std::string first;
  for (const ConsoleFontFile& file : kVgaFonts) {
    std::string why;
    if (LoadConsoleFont(file.path, font, why)) {
      loaded = file.path;
      return true;
    }
    // The message is never empty after a failure, so later fonts cannot replace the first one's.
    if (first.empty()) first = why + " (Paket " + file.package + ")";
  }
  error = first;
  return false;
}

}  // namespace pc::host
