#pragma once
// The colour keys and the F4 window. Each key steps one half of one of the four colour
// attributes: a foreground key the low four bits, a background key the high four, through the
// 16 values and from 15 back to 0.
#include <cstdint>

#include "viewer/viewer.h"

namespace sivo {

std::uint8_t NextForeground(std::uint8_t attribute);
std::uint8_t NextBackground(std::uint8_t attribute);

// Steps the colour that the key (upper case) names; false when the key names none.
bool StepColour(ViewerOptions& options, std::uint8_t key);

// F4: the colour keys; waits for a key without reading it, so that the colours can be stepped
// while the window is up.
void ShowColourWindow(Viewer& v);

}  // namespace sivo
