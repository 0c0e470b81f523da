/*
 * Looks a key up in one table of attribute and half, and steps that half in place in the options
 * passed in. StepColour draws nothing, so showing the new colour is left to its caller.
 */
#include "viewer/colours.h"

#include <string_view>

#include "viewer/display/text_window.h"
#include "viewer/keys.h"

namespace sivo {

namespace {

enum class Half : std::uint8_t { Fore, Back };

struct ColourKey {
  std::uint8_t key;
  // A pointer to member, so the constant table can serve whichever ViewerOptions object is passed.
  std::uint8_t ViewerOptions::*colour;
  Half half;
};

constexpr ColourKey kColourKeys[] = {
    {'Y', &ViewerOptions::textColour, Half::Fore},   {'X', &ViewerOptions::textColour, Half::Back},
    {'C', &ViewerOptions::markedColour, Half::Fore}, {'V', &ViewerOptions::markedColour, Half::Back},
    {'F', &ViewerOptions::menuColour, Half::Fore},   {'G', &ViewerOptions::menuColour, Half::Back},
    {',', &ViewerOptions::infoColour, Half::Fore},   {'.', &ViewerOptions::infoColour, Half::Back},
};

constexpr WindowLine kColourTitle[] = {{3, "       Farben einstellen"}};

}  // namespace

std::uint8_t NextForeground(std::uint8_t attribute) {
  // The mask drops the carry out of the low half, so 0x1F becomes 0x10 and not 0x20.
  return static_cast<std::uint8_t>((attribute & 0xF0) | ((attribute + 1) & 0x0F));
}

std::uint8_t NextBackground(std::uint8_t attribute) {
  return static_cast<std::uint8_t>((attribute & 0x0F) | ((attribute + 0x10) & 0xF0));
}

bool StepColour(ViewerOptions& options, std::uint8_t key) {
  for (const ColourKey& k : kColourKeys) {
    if (k.key != key) continue;
    std::uint8_t& colour = options.*k.colour;
    colour = k.half == Half::Fore ? NextForeground(colour) : NextBackground(colour);
    return true;
  }
  return false;
}

void ShowColourWindow(Viewer& v) {
  // DrawMenuWindow is an argument here, so the window is drawn before the help is written.
  WriteKeyHelp(v, HelpWindow::Colours, DrawMenuWindow(v, 14, kColourTitle));
  WaitForKeyPress(v.machine);
}

}  // namespace sivo
