#pragma once
// The MiniTerminal: the user takes the line over by hand. Returns true when the script is to go on.
#include <string_view>

namespace velmora {

class ScriptState;

bool MiniTerminal(ScriptState& state);
void ShowHelpLine(ScriptState& state);
void SendFile(ScriptState& state, std::string_view name);

}  // namespace velmora
