/*
 * Marks a range of lines relative to the window's top line and writes it to the printer; the marks
 * and the printer file are kept in the Viewer, so OpenPrinter has to come before PrintRange, while
 * the marks may be set in either order.
 */
#include "viewer/range.h"

#include <string>

#include "viewer/display/text_window.h"
#include "viewer/fatal_error.h"
#include "viewer/keys.h"
#include "viewer/viewer.h"

namespace sivo {

namespace {

constexpr std::int32_t kEndRow = 24;

// "\x84" is a-umlaut in CP437.
constexpr WindowLine kRangeTitle[] = {{3, "  Bereich w\x84hlen und Drucken"}};

}  // namespace

void OpenPrinter(Viewer& v) {
  pc::DeviceFile& printer = v.printer;
  printer.Create("LPT1");
  pc::DeviceFile::IoctlResult info = printer.Ioctl(0x4400);
  if (info.carry) return;
  // IOCTL 4401h wants the high byte zero, so only the low byte is carried over.
  const auto low = static_cast<std::uint16_t>((info.value & 0x00FF) | pc::DeviceFile::kRawBit);
  printer.Ioctl(0x4401, low);
}

void SetMarkBegin(Viewer& v) { v.mark.markBegin = v.view.topLine; }
void SetMarkEnd(Viewer& v) { v.mark.markEnd = v.view.topLine + kEndRow; }

void PrintRange(Viewer& v) {
  const MarkedRange& mark = v.mark;
  if (mark.markEnd < mark.markBegin) return;
  LinePlace place = LineAt(v.store, mark.markBegin);
  std::string line;
  for (std::int32_t l = mark.markBegin;; ++l) {
    if (!place.block) FatalError(v.machine, "Falsche Textstelle");
    if (const std::uint8_t* slot = place.block->lines[place.slot]) {
      line.assign(SlotText(slot));
      line += "\r\n";
      v.printer.Write(line);
    }
    // Tested before stepping on, so that a range ending at the text's last line does not walk past
    // it.
    if (l == mark.markEnd) return;
    place = NextPlace(v.store, place);
  }
}

void ShowRangeWindow(Viewer& v) {
  WriteKeyHelp(v, HelpWindow::Range, DrawMenuWindow(v, 9, kRangeTitle));
  WaitForKeyPress(v.machine);
}

}  // namespace sivo
