/*
 * Translates one SDL key press into PC key bytes by trying the extended keys, then Shift+Tab, the
 * plain keys and finally letters with Alt or Ctrl. Extended keys give two bytes, 0 and a scan
 * code, the others a single byte. When the result is false, out is left untouched.
 */
#include "platform/host/display/sdl_keys.h"

#include <SDL.h>

#include "platform/console/keyboard.h"

namespace pc::host {

namespace {

struct KeyMap {
  SDL_Keycode key;
  std::uint8_t scan;
};

constexpr KeyMap kExtended[] = {
    {SDLK_F1, scan::kF1},     {SDLK_F2, scan::kF2},       {SDLK_F3, scan::kF3},   {SDLK_F4, scan::kF4},
    {SDLK_F5, scan::kF5},     {SDLK_F6, scan::kF6},       {SDLK_F7, scan::kF7},   {SDLK_F8, scan::kF8},
    {SDLK_F9, scan::kF9},     {SDLK_F10, scan::kF10},     {SDLK_F11, scan::kF11}, {SDLK_F12, scan::kF12},
    {SDLK_UP, scan::kUp},     {SDLK_DOWN, scan::kDown},   {SDLK_LEFT, scan::kLeft}, {SDLK_RIGHT, scan::kRight},
    {SDLK_HOME, scan::kHome}, {SDLK_END, scan::kEnd},     {SDLK_PAGEUP, scan::kPgUp}, {SDLK_PAGEDOWN, scan::kPgDn},
    {SDLK_INSERT, scan::kInsert}, {SDLK_DELETE, scan::kDelete},
    {SDLK_KP_8, scan::kUp},   {SDLK_KP_2, scan::kDown},   {SDLK_KP_4, scan::kLeft}, {SDLK_KP_6, scan::kRight},
    {SDLK_KP_7, scan::kHome}, {SDLK_KP_1, scan::kEnd},    {SDLK_KP_9, scan::kPgUp}, {SDLK_KP_3, scan::kPgDn},
};

// Here the scan field holds the key code itself, which goes out without a leading 0.
constexpr KeyMap kPlain[] = {
    {SDLK_RETURN, key::kEnter}, {SDLK_KP_ENTER, key::kEnter}, {SDLK_ESCAPE, key::kEsc},
    {SDLK_BACKSPACE, key::kBackspace}, {SDLK_TAB, key::kTab},
};

}  // namespace

bool SdlKeyCodes(int sdlKey, unsigned modifiers, std::vector<std::uint8_t>& out) {
  bool numLock = (modifiers & KMOD_NUM) != 0;
  for (const KeyMap& k : kExtended) {
    if (k.key != sdlKey) continue;
    bool keypadDigit = sdlKey >= SDLK_KP_1 && sdlKey <= SDLK_KP_9;
    // With Num Lock on, keypad 8 must not also act as Up, or one press would count twice.
    if (keypadDigit && numLock) return false;  // the digit comes as text
    out.push_back(0);
    out.push_back(k.scan);
    return true;
  }
  // This must come before the kPlain loop, which ignores modifiers and would return an ordinary
  // Tab.
  if (sdlKey == SDLK_TAB && (modifiers & KMOD_SHIFT)) {
    out.push_back(0);
    out.push_back(scan::kShiftTab);
    return true;
  }
  for (const KeyMap& k : kPlain) {
    if (k.key != sdlKey) continue;
    out.push_back(k.scan);
    return true;
  }
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) {
    char letter = static_cast<char>('a' + (sdlKey - SDLK_a));
    // Alt is tested first, so it wins when Ctrl is held too.
    if (modifiers & KMOD_ALT) {
      out.push_back(0);
      out.push_back(scan::AltLetter(letter));
      return true;
    }
    if (modifiers & KMOD_CTRL) {
      // Ctrl+A gives 1 and Ctrl+C gives 3, up to 26 for Ctrl+Z.
      out.push_back(static_cast<std::uint8_t>(letter - 'a' + 1));
      return true;
    }
  }
  return false;
}

}  // namespace pc::host
