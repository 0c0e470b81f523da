#include "viewer/display/status_line.h"

#include <string>

#include "viewer/display/fields.h"
#include "viewer/display/text_window.h"
#include "viewer/file_text.h"
#include "viewer/keys.h"

namespace sivo {

namespace {

// The name takes columns 18 to 29 of the status line, which leaves a blank before the size label
// at 31.
constexpr std::size_t kNameWidth = 12;

// The texts in CP437: "\x94" is o-umlaut, "\xE1" sharp s, "\xB3" a vertical bar. The key lines come
// from the key table.
constexpr std::string_view kStatusText =
    "    Hilfe \xB3 Name:              Gr\x94\xE1" "e:         Zeile:        Spalte:             ";
// The text must cover the full row to replace what stood there. The literal is split after "\xE1"
// because the "e" behind it would be read as another hex digit.
static_assert(kStatusText.size() == 80);

constexpr std::string_view kTitle = "             SIVO 1.0  -  Textdateien weich scrollen   ";
// From column 13 the title ends at 67, inside the frame's right edge at 71.
static_assert(kTitle.size() == 55);

constexpr struct { int row; std::string_view text; } kInfoTexts[] = {
    {3, kTitle},
    {5, "Name:               Gr\x94\xE1" "e:         Byte  Zeilen:       "},
    {6, "Erstellungsdatum:   .  .      Erstellungsuhrzeit:   :  "},
    {8, "Position:  Zeile:        Spalte:                       "},
};

// The room inside the F1 window's frame, for the note of a text cut short.
constexpr std::size_t kNoteWidth = 58;

// A text cut short at the memory budget is marked, so that it is not taken for the whole file; the
// mark stays in the field when the name is long.
std::string ShownName(const FileInfo& file) {
  if (file.cutNote.empty()) return NameField(file.name, kNameWidth);
  return NameField(file.name, kNameWidth - 1) + "*";
}

// A column is 9 dots wide, so pan 27 gives 27 / 9 + 1 = 4; a partly hidden column still counts as
// the first.
std::uint64_t Column(const Viewer& v) { return static_cast<std::uint64_t>(v.view.panOffset / 9 + 1); }
// Widened before the 1 is added, so the largest line number cannot overflow.
std::uint64_t Line(const Viewer& v) { return static_cast<std::uint64_t>(v.view.topLine) + 1; }

void StatusNumber(Viewer& v, int column, int width, std::uint64_t value) {
  PlacedField f = NumberField(column, width, value);
  WriteStatus(v, f.column, v.options.infoColour, f.text);
}

void WindowNumber(Viewer& v, int column, int row, int width, std::uint64_t value) {
  PlacedField f = NumberField(column, width, value);
  WriteAt(v, f.column, row, v.options.infoColour, f.text);
}

}  // namespace

void ShowStatusLine(Viewer& v) {
  WriteStatus(v, 0, v.options.menuColour, kStatusText);
  WriteStatus(v, 1, v.options.infoColour, "F1");
  WriteStatus(v, 18, v.options.infoColour, ShownName(v.file));
  StatusNumber(v, 38, 7, v.file.size);
  WriteStatus(v, 58, v.options.infoColour, "0");
  WriteStatus(v, 70, v.options.infoColour, "0");
}

void ShowPosition(Viewer& v) {
  StatusNumber(v, 68, 3, Column(v));
  // The last lines of a text found from its end have no number until the index counts to them.
  if (v.store.file && v.store.file->estimated()) WriteStatus(v, 53, v.options.infoColour, "     ?");
  else StatusNumber(v, 53, 6, Line(v));
}

void ShowInfoWindow(Viewer& v) {
  const int a = v.view.panOffset / 9;
  DrawFrame(v, a + 10, 1, a + 70, 17);
  for (const auto& t : kInfoTexts) WriteAt(v, a + 13, t.row, v.options.menuColour, t.text);
  WriteKeyHelp(v, HelpWindow::Info, a);
  WriteAt(v, a + 19, 5, v.options.infoColour, ShownName(v.file));
  WindowNumber(v, a + 40, 5, 7, v.file.size);
  WindowNumber(v, a + 62, 5, 6, static_cast<std::uint64_t>(v.file.realLineCount));
  const pc::DateTime& t = v.file.time;
  WindowNumber(v, a + 31, 6, 2, static_cast<std::uint64_t>(t.day));
  WindowNumber(v, a + 34, 6, 2, static_cast<std::uint64_t>(t.month));
  WindowNumber(v, a + 37, 6, 4, static_cast<std::uint64_t>(t.year));
  WindowNumber(v, a + 63, 6, 2, static_cast<std::uint64_t>(t.hour));
  WindowNumber(v, a + 66, 6, 2, static_cast<std::uint64_t>(t.minute));
  WindowNumber(v, a + 31, 8, 6, Line(v));
  WindowNumber(v, a + 45, 8, 3, Column(v));
  const std::string& note = v.file.cutNote.empty() ? v.file.changedNote : v.file.cutNote;
  if (!note.empty()) WriteAt(v, a + 12, 16, v.options.infoColour, note.substr(0, kNoteWidth));
  WaitForKeyPress(v.machine);
}

}  // namespace sivo
