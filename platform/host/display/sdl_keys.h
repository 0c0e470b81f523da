#pragma once
// The keys of the window as PC key codes: the extended keys by their scan codes, Alt with a
// letter, Ctrl with a letter as its control code, Enter, Esc, Backspace and Tab as their codes.
// Text typed arrives separately as UTF-8 and becomes CP437.
#include <cstdint>
#include <vector>

namespace pc::host {

// A key pressed in the window (SDL key code and modifier state); appends its PC codes to out
// and returns true, or false when the key is one that typed text will bring (or none).
bool SdlKeyCodes(int sdlKey, unsigned modifiers, std::vector<std::uint8_t>& out);

}  // namespace pc::host
