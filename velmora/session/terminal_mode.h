#pragma once
// How the MiniTerminal meets the far end (PC_TERMINAL_MODE): "dos", the terminal of the mailboxes
// it was made for (extended keys other than the function keys do nothing), or "ansi", for today's
// hosts: the cursor and editing keys send their ANSI sequences, and F7, F8 and a far end's start
// move files with ZMODEM.
#include <optional>
#include <string_view>

namespace velmora {

enum class TerminalMode { kDos, kAnsi };

inline constexpr std::string_view kTerminalModeSetting = "PC_TERMINAL_MODE";

// "dos" (also when unset) or "ansi", in any case; none for anything else.
std::optional<TerminalMode> ParseTerminalMode(std::string_view setting);

}  // namespace velmora
