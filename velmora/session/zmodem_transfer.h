#pragma once
// A ZMODEM transfer in the MiniTerminal: sz or rz (lrzsz) runs as a child program, without a
// shell, and its standard input and output are the line: what it writes goes out through the UART
// at the line's speed, what the far end sends is handed to it. The screen shows one status row
// (file, bytes, rate, the key that cancels) and then the outcome; the session log gets a marker
// line per file instead of the transfer's bytes.
//
// Ends: the child finishing; Esc (the protocol's cancel sent, the child ended); the far end
// hanging up (carrier lost, with two seconds for the child to finish); the far end falling silent
// (nothing from it for kSilenceMs while nothing has gone to it either for kIdleChildMs).
#include <string_view>

#include "platform/types/units.h"

namespace velmora {

class SessionState;

enum class ZmodemDirection { kSend, kReceive };

inline constexpr pc::Ms kSilenceMs = 20000;
inline constexpr pc::Ms kIdleChildMs = 5000;

// Sends the file `name` (sz -- NAME), or receives into the current directory (rz --restricted
// --protect: the far end names neither a directory nor an existing file). `received` holds what
// already came of the far end's start (the header that started the receiving).
void RunZmodem(SessionState& state, ZmodemDirection direction, std::string_view name = {},
               std::string_view received = {});

}  // namespace velmora
