/*
 * Draws the window for movement keys and read mode, then waits for a key. The fixed lines come
 * from a table; the lines that depend on options are written over the finished frame.
 */
#include <string>

#include "viewer/control_loop.h"
#include "viewer/display/text_window.h"

namespace sivo {

namespace {

// "\x84" is a-umlaut and "\x94" o-umlaut in CP437.
constexpr WindowLine kControlTexts[] = {
    {3, "              Steuerung und Lesemodus"},
    {6, " 1..9,0QW Geschwindigkeit"},
    {7, "  +       Geschwindigkeit erh\x94hen"},
    {8, "  -       Geschwindigkeit verringern"},
    {10, "  P       Pause nach jeder Zeile"},
    {11, "  PgUp    hochbl\x84ttern"},
    {12, "  PgDwn   runterbl\x84ttern"},
    {13, "  Home    Textanfang"},
    {14, "  End     Textende"},
    {17, "  K       Joystick kalibrieren"},
};

}  // namespace

void ShowControlWindow(Viewer& v) {
  // This redraws the text and wipes whatever lay on it, so it must come before the other writes.
  // The result is the first visible column, which keeps the window in view when panned.
  const int a = DrawMenuWindow(v, 22, kControlTexts);
  const std::uint8_t colour = v.options.menuColour;
  WriteAt(v, a + 15, 5, colour, "\x18\x19\x1A\x1B    Richtung");
  WriteAt(v, a + 13, 16, colour, v.options.joystickOn ? "  J       Joystick: zur Zeit an" : "  J       Joystick: zur Zeit aus");
  WriteAt(v, a + 13, 18, colour, v.options.mouseOn ? "  M       Maus: zur Zeit an" : "  M       Maus: zur Zeit aus");
  WriteAt(v, a + 13, 20, colour,
          v.options.readMode == ReadMode::Blockread ? "  L       Lesemodus: zur Zeit Blockread"
                                                    : "  L       Lesemodus: zur Zeit Readln");
  // The key stays in the buffer for the control loop to act on.
  WaitForKeyPress(v.machine);
}

}  // namespace sivo
