/*
 * Turns the shown screen's cells into UTF-8 lines and writes them to a file, reporting a failed
 * write through error.
 */
#include "platform/host/display/screen_dump.h"

#include "platform/host/display/output_file.h"


#include "platform/console/row_trim.h"
#include "platform/types/cp437.h"

namespace pc::host {

std::string ScreenDumpText(const ShownScreen& screen) {
  std::string out;
  for (int row = 0; row < kScreenRows; ++row) {
    // NUL cells count as blank here, so a row ending in them is cut like one ending in spaces.
    int length = TrimmedLength(kScreenColumns, [&](int col) {
      return screen.Char(col, row) == ' ' || screen.Char(col, row) == 0;
    });
    for (int col = 0; col < length; ++col) AppendUtf8(out, Cp437ToUnicode(screen.Char(col, row)));
    // A row trimmed to length 0 still gets its LF, which keeps line numbers equal to screen rows.
    out.push_back('\n');
  }
  return out;
}

bool WriteScreenDump(const std::string& path, const ShownScreen& screen, std::string& error) {
  if (!WriteOutputFile(path, ScreenDumpText(screen))) {
    error = "PC_SCREEN: Datei " + path + " nicht schreibbar";
    return false;
  }
  return true;
}

}  // namespace pc::host
