#pragma once
// The terminal bridge: draws video memory on the controlling terminal through ncurses (CP437
// glyphs as Unicode, the 16 PC colours, only changed cells, at most once per frame as the
// machine calls it) and is the key source of the terminal. It opens /dev/tty itself, so the
// screen is drawn there whatever standard output is. While it runs the terminal shows the
// alternate screen; when it closes, the last screen is printed on the normal screen, so it stays
// in the terminal after the program, as it did on DOS.
#include <memory>
#include <string>

#include "platform/host/display/interactive_display.h"

namespace pc::host {

class TerminalDisplay : public InteractiveDisplay {};

// Null when there is no terminal to draw on; error then says why when there is a terminal that
// cannot be used (unknown TERM, no cursor addressing) and is empty when there is none at all.
std::unique_ptr<TerminalDisplay> OpenTerminalDisplay(std::string& error);

}  // namespace pc::host
