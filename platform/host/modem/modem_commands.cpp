/*
 * Turns the text after "AT" into a list of commands without running any, in one pass from left to
 * right. Letters are looked up in a table that also bounds their digit; S commands go to Register,
 * which checks number and value against ModemRegisters; D swallows the rest of the line. The first
 * fault gives up the whole list.
 */
#include "platform/host/modem/modem_commands.h"

#include "platform/host/modem/modem_registers.h"
#include "platform/types/ascii_case.h"

namespace pc::host {

namespace {

using Kind = ModemCommand::Kind;

// The one-letter commands with their prefix ('&', '\\' or none) and the highest digit they take
// (-1: none; a missing digit counts as 0).
struct Letter {
  char prefix;
  char letter;
  int highest;
  Kind kind;
};

constexpr Letter kLetters[] = {
    {0, 'E', 1, Kind::kEcho},      {0, 'V', 1, Kind::kVerbose},   {0, 'Q', 1, Kind::kQuiet},
    {0, 'Z', 1, Kind::kReset},     {0, 'H', 1, Kind::kHangUp},    {0, 'O', 1, Kind::kOnLine},
    {0, 'A', -1, Kind::kAnswer},   {0, 'I', 7, Kind::kInfo},      {0, 'X', 7, Kind::kSetting},
    {0, 'M', 3, Kind::kSetting},   {0, 'L', 3, Kind::kSetting},   {0, 'B', 1, Kind::kSetting},
    {0, 'T', -1, Kind::kNoEffect}, {0, 'P', -1, Kind::kNoEffect}, {'&', 'F', 0, Kind::kFactory},
    {'&', 'C', 1, Kind::kSetting}, {'&', 'D', 3, Kind::kSetting}, {'&', 'K', 6, Kind::kSetting},
    {'&', 'V', 1, Kind::kShowSettings}, {'&', 'W', 1, Kind::kNoEffect}, {'\\', 'N', 7, Kind::kSetting},
};

// The position in this table is what a kSetting command carries in reg, so reordering it changes
// both those indexes and the AT&V listing.
constexpr ModemSettingName kSettingNames[] = {
    {0, 'B', 0},   {0, 'E', 1},   {0, 'L', 2},   {0, 'M', 1},   {0, 'Q', 0},    {0, 'V', 1},
    {0, 'X', 4},   {'&', 'C', 1}, {'&', 'D', 2}, {'&', 'K', 3}, {'\\', 'N', 3},
};

int SettingIndex(char prefix, char letter) {
  for (std::size_t i = 0; i < std::size(kSettingNames); ++i)
    if (kSettingNames[i].prefix == prefix && kSettingNames[i].letter == letter) return static_cast<int>(i);
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number at pos (at most a few digits matter; more make it out of range).
std::optional<int> Number(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || !IsDigit(text[pos])) return std::nullopt;
  int value = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    // Stops growing at six digits so that a long number cannot overflow, yet goes on consuming
    // digits: "1234567" gives 123456, and the 7 is not taken for a command.
    if (value < 100000) value = value * 10 + (text[pos] - '0');
    ++pos;
  }
  return value;
}

// The S command at pos (after the S, or at a bare '=' or '?').
bool Register(std::string_view text, std::size_t& pos, int& selected, std::vector<ModemCommand>& out) {
  // Without a number the earlier register stays selected: "S7=5?" sets register 7 and then shows
  // it.
  if (auto n = Number(text, pos)) selected = *n;
  if (!ModemRegisters::Exists(selected)) return false;
  if (pos >= text.size() || (text[pos] != '=' && text[pos] != '?')) return true;  // selects only
  if (text[pos++] == '?') {
    out.push_back({Kind::kShowRegister, 0, selected, {}});
    return true;
  }
  // A missing value counts as 0, so "S0=" sets register 0 to 0.
  int value = Number(text, pos).value_or(0);
  if (!ModemRegisters::Valid(selected, value)) return false;
  out.push_back({Kind::kSetRegister, value, selected, {}});
  return true;
}

}  // namespace

std::span<const ModemSettingName> ModemSettingNames() { return kSettingNames; }

std::optional<std::vector<ModemCommand>> ParseModemCommands(std::string_view text, int& selected) {
  std::vector<ModemCommand> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    char c = UpCaseAscii(text[pos]);
    if (c == 'D') {
      // Taken from the original text, not the upper-cased letter, and to the end of the line, so
      // nothing after D can be a further command.
      out.push_back({Kind::kDial, 0, 0, std::string(text.substr(pos + 1))});
      return out;
    }
    if (c == 'S' || c == '=' || c == '?') {
      if (c == 'S') ++pos;
      if (!Register(text, pos, selected, out)) return std::nullopt;
      continue;
    }
    char prefix = 0;
    if (c == '&' || c == '\\') {
      prefix = c;
      if (++pos >= text.size()) return std::nullopt;
      c = UpCaseAscii(text[pos]);
    }
    ++pos;
    const Letter* found = nullptr;
    for (const Letter& l : kLetters)
      if (l.prefix == prefix && l.letter == c) found = &l;
    if (!found) return std::nullopt;
    int digit = 0;
    // Commands with highest -1 leave a following digit in place; it then matches no letter, which
    // makes "A1" an error.
    if (found->highest >= 0) digit = Number(text, pos).value_or(0);
    if (digit > found->highest && found->highest >= 0) return std::nullopt;
    out.push_back({found->kind, digit, found->kind == Kind::kSetting ? SettingIndex(prefix, c) : 0, {}});
  }
  return out;
}

}  // namespace pc::host
