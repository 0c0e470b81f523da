/*
 * Draws the control window and waits; the frame comes first because drawing it wipes the window
 * and yields the column the key help needs.
 */
#include "viewer/control_loop.h"
#include "viewer/display/text_window.h"
#include "viewer/keys.h"

namespace sivo {

namespace {

constexpr WindowLine kControlTitle[] = {{3, "              Steuerung und Lesemodus"}};

}  // namespace

void ShowControlWindow(Viewer& v) {
  WriteKeyHelp(v, HelpWindow::Control, DrawMenuWindow(v, 22, kControlTitle));
  WaitForKeyPress(v.machine);
}

}  // namespace sivo
