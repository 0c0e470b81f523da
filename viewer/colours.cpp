/*
 * Steps the viewer's colour attributes by key and shows the window that lists those keys.
 * StepColour looks the key up in a table that names an option and a half of its byte, then stores
 * the stepped value back into the options. Redrawing is left to the caller.
 */
#include "viewer/colours.h"

#include <string_view>

#include "viewer/display/text_window.h"

namespace sivo {

namespace {

enum class Half : std::uint8_t { Fore, Back };

struct ColourKey {
  std::uint8_t key;
  std::uint8_t ViewerOptions::*colour;
  Half half;
};

// A key added or changed here needs its row in kColourTexts too, as nothing ties the two tables
// together.
constexpr ColourKey kColourKeys[] = {
    {'Y', &ViewerOptions::textColour, Half::Fore},   {'X', &ViewerOptions::textColour, Half::Back},
    {'C', &ViewerOptions::markedColour, Half::Fore}, {'V', &ViewerOptions::markedColour, Half::Back},
    {'F', &ViewerOptions::menuColour, Half::Fore},   {'G', &ViewerOptions::menuColour, Half::Back},
    {',', &ViewerOptions::infoColour, Half::Fore},   {'.', &ViewerOptions::infoColour, Half::Back},
};

constexpr WindowLine kColourTexts[] = {
    {3, "       Farben einstellen"},
    {5, "  Y       Vordergrund"},
    {6, "  X       Hintergrund"},
    {7, "  C       Markiert Vordergrund"},
    {8, "  V       Markiert Hintergrund"},
    {9, "  F       Menu Vordergrund"},
    {10, "  G       Menu Hintergrund"},
    {11, "  ,       Info Vordergrund"},
    {12, "  .       Info Hintergrund"},
};

}  // namespace

std::uint8_t NextForeground(std::uint8_t attribute) {
  // The mask drops the carry: 0x1F gives 0x10, not 0x20.
  return static_cast<std::uint8_t>((attribute & 0xF0) | ((attribute + 1) & 0x0F));
}

std::uint8_t NextBackground(std::uint8_t attribute) {
  // The cast and mask drop the overflow: 0xFE + 0x10 is 0x10E, which leaves 0x0E.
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
  DrawMenuWindow(v, 14, kColourTexts);
  WaitForKeyPress(v.machine);
}

}  // namespace sivo
