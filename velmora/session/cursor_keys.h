#pragma once
// What the cursor and editing keys send in the MiniTerminal's ANSI mode: the key sequences of the
// terminal type that the line announces ("ANSI"), as its terminfo entry gives them (kcuu1, kcud1,
// kcuf1, kcub1, khome, kich1), and for the keys that entry leaves out (kend, kpp, knp, kdch1) the
// usual ANSI/VT ones, which shells and editors take whatever the terminal type.
#include <cstdint>
#include <string_view>

namespace velmora {

// The sequence of the extended key with this scan code; empty for a key that sends nothing.
std::string_view CursorKeySequence(std::uint8_t scanCode);

}  // namespace velmora
