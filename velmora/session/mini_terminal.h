#pragma once
// The MiniTerminal: the user takes the line over by hand. Returns true when the script is to go on.
#include <string_view>

namespace velmora {

class SessionState;

bool MiniTerminal(SessionState& state);
void ShowHelpLine(SessionState& state);
// Sends the text file line by line, each with a carriage return, taking what comes back after each.
void SendFile(SessionState& state, std::string_view name);

}  // namespace velmora
