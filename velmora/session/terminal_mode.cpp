/*
 * Matches an upper-cased copy of the setting, so "Ansi" is accepted; blanks are not trimmed, so "
 * ansi" gives nullopt.
 */
#include "velmora/session/terminal_mode.h"

#include <string>

#include "platform/types/ascii_case.h"

namespace velmora {

std::optional<TerminalMode> ParseTerminalMode(std::string_view setting) {
  std::string word(setting);
  for (char& c : word) c = pc::UpCaseAscii(c);
  if (word.empty() || word == "DOS") return TerminalMode::kDos;
  if (word == "ANSI") return TerminalMode::kAnsi;
  return std::nullopt;
}

}  // namespace velmora
