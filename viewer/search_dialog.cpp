/*
 * Runs the key loop in which the search text is edited and searches are started, and draws the
 * dialog for it. The loop hands each key to SwitchKey, SearchStep or EditKey. They share one
 * SearchPass that lives as long as the dialog, while text, switches and hit count stay in
 * v.search. Drawing depends on order: the fixed texts go first, then the switch words are written
 * over them.
 */
#include <string>

#include "platform/console/keyboard.h"
#include "platform/machine/machine.h"
#include "viewer/display/fields.h"
#include "viewer/display/text_window.h"
#include "viewer/search.h"
#include "viewer/viewer.h"

namespace sivo {

namespace {

// CP437: "\xE1" sharp s, "\x84" a-umlaut, "\x81" u-umlaut; "<\xC4\xC4\xD9" draws an Enter key.
constexpr struct { int row; std::string_view text; } kDialogTexts[] = {
    {4, "Gebe den Suchbegriff ein"},
    {6, "F1      Suchen ohne  Beachtung von Gro\xE1- und Klein."},
    {7, "F2"},
    {8, "<\xC4\xC4\xD9    Starte/Wiederhole das Suchen"},
    {9, "ESC     Beende das Suchen"},
};
constexpr int kFieldColumn = 32;  // ">" of the input field; the text begins one column on

void PlaceCursor(Viewer& v, const SearchPass& pass) {
  SetCursorPosition(v.machine, static_cast<std::uint8_t>(pass.x + kFieldColumn + 1 + v.search.text.size()),
                    static_cast<std::uint8_t>(pass.y + 4));
}

// After an edit or a switch the count restarts and the next search begins at the first line on
// screen, so that a hit shown there is found.
void StartAgain(Viewer& v, SearchPass& pass) {
  v.search.hitCount = 0;
  pass.nextLine = v.view.topLine;
}

// Any key but Enter and the switches.
void EditKey(Viewer& v, SearchPass& pass, std::uint8_t key) {
  // Esc comes through here too, so leaving the dialog with it sets the hit count back to 0.
  StartAgain(v, pass);
  std::string& text = v.search.text;
  const int row = pass.y + 4;
  if (key == pc::key::kBackspace) {
    if (text.empty()) return;
    text.pop_back();
    // The text is already one shorter, so this is the column of the removed character: when "abc"
    // loses its "c", the size is 2 and the blank goes to pass.x + 35.
    WriteAt(v, pass.x + kFieldColumn + 1 + static_cast<int>(text.size()), row, v.options.infoColour, " ");
    PlaceCursor(v, pass);
  } else if (key != pc::key::kEsc && text.size() < kSearchTextMax) {
    text += static_cast<char>(key);
    WriteAt(v, pass.x + kFieldColumn + static_cast<int>(text.size()), row, v.options.infoColour,
            std::string(1, static_cast<char>(key)));
    PlaceCursor(v, pass);
  }
}

void SwitchKey(Viewer& v, SearchPass& pass, std::uint8_t scanCode) {
  if (scanCode == pc::scan::kF1) v.search.caseSensitive = !v.search.caseSensitive;
  else if (scanCode == pc::scan::kF2) v.search.forward = !v.search.forward;
  else return;
  // Other scan codes have returned by now, so they neither restart the count nor move the start of
  // the search.
  ShowSearchFlags(v, pass);
  StartAgain(v, pass);
}

}  // namespace

void ShowSearchFlags(Viewer& v, const SearchPass& pass) {
  const std::uint8_t colour = v.options.infoColour;
  // Both words of a switch are equally long, five and nine characters with the padding blank, so
  // the new one covers the old one completely.
  WriteAt(v, pass.x + 20, pass.y + 6, colour, v.search.caseSensitive ? "unter" : "ohne ");
  // The literal is split after \x81 because the "c" behind it would be read as another hex digit.
  WriteAt(v, pass.x + 13, pass.y + 7, colour, v.search.forward ? "Vorw\x84rts " : "R\x81" "ckw\x84rts");
}

void DrawSearchDialog(Viewer& v, const SearchPass& pass, int kind) {
  const int x = pass.x, y = pass.y;
  const std::uint8_t menu = v.options.menuColour, info = v.options.infoColour;
  DrawFrame(v, x, y, x + 70, y + 11);
  if (kind == 0) WriteAt(v, x + 20, y + 2, menu, "Suchbegriff nicht gefunden");
  else if (kind == 1) WriteAt(v, x + 24, y + 2, menu, ". Auftreten in Zeile");
  else WriteAt(v, x + 28, y + 2, menu, "Suchen");
  for (const auto& t : kDialogTexts) WriteAt(v, x + 5, y + t.row, menu, t.text);
  if (kind == 1) {
    // hitLine counts from 0 but is shown from 1; widening it first keeps the + 1 from overflowing.
    WriteAt(v, x + 45, y + 2, menu, std::to_string(std::int64_t{pass.hitLine} + 1));
    PlacedField count = NumberField(x + 20, 4, v.search.hitCount);
    WriteAt(v, count.column, y + 2, menu, count.text);
  }
  WriteAt(v, x + kFieldColumn, y + 4, info, ">" + std::string(28, ' ') + "<");
  if (!v.search.text.empty()) WriteAt(v, x + kFieldColumn + 1, y + 4, info, v.search.text);
  ShowSearchFlags(v, pass);
  SetCursorShape(v.machine, 0, 15);
  PlaceCursor(v, pass);
}

void SearchDialog(Viewer& v) {
  SearchPass pass;
  pass.nextLine = v.view.topLine;
  // The pan is turned into columns: with panOffset 18 the dialog starts in column 7 instead of 5.
  pass.x = v.view.panOffset / 9 + 5;
  pass.y = 7;
  DrawSearchDialog(v, pass, 2);
  pc::Keyboard& keyboard = v.machine.keyboard;
  for (;;) {
    WaitForKeyPress(v.machine);
    if (!keyboard.KeyPressed()) break;  // no key can come any more: as Esc
    const std::uint8_t key = keyboard.ReadKey();
    // An extended key arrives as two values: the second, already waiting, is the scan code, and
    // the first is dropped.
    if (keyboard.KeyPressed()) {
      SwitchKey(v, pass, keyboard.ReadKey());
    } else if (key == pc::key::kEnter) {
      const bool found = SearchStep(v, pass);
      // The search may have moved pass.y and redrawn the lines, so the dialog is drawn anew before
      // the match is coloured.
      DrawSearchDialog(v, pass, found ? 1 : 0);
      if (found)
        PaintAttributes(v, pass.hitColumn, pass.hitRow, static_cast<int>(v.search.text.size()), v.options.markedColour);
    } else {
      EditKey(v, pass, key);
      if (key == pc::key::kEsc) break;
    }
  }
  // The text lines are drawn over the dialog from the current topLine, so the view stays where the
  // last hit put it.
  RenderLines(v, v.view.topLine, v.view.topLine + kWindowRows - 1, true);
  UpdatePositionMarker(v);
}

}  // namespace sivo
