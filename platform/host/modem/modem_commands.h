#pragma once
// The commands of one AT line, parsed before any of them runs: a line with a fault anywhere
// (an unknown command, a digit out of range, a register number or value out of bounds, a write
// of the ring count) is ERROR as a whole and changes nothing.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pc::host {

struct ModemCommand {
  enum class Kind {
    kNoEffect,      // T, P, &W
    kSetting,       // a setting kept only to be shown (B, L, M, X, &C, &D, &K, \N): reg is its index
    kShowSettings,  // &V0/&V1: the active profile
    kEcho,          // E0/E1
    kVerbose,       // V0/V1
    kQuiet,         // Q0/Q1
    kReset,         // Z: settings to their defaults, and hang up
    kFactory,       // &F: settings to their defaults
    kHangUp,        // H0 (H1 is taken without effect)
    kOnLine,        // O: back on line
    kAnswer,        // A
    kInfo,          // I0..I7
    kSetRegister,   // Sn=v
    kShowRegister,  // Sn?
    kDial,          // D and the rest of the line
  };
  Kind kind = Kind::kNoEffect;
  int value = 0;     // the digit, or the register's new value
  int reg = 0;       // the register of S commands
  std::string dial;  // the dial string of D, as typed (case kept)
};

// The settings that AT&V lists, in its order, with their defaults. E, Q and V are kept by the
// modem itself; the others only so that AT&V and ATI4 show what an init string set.
struct ModemSettingName {
  char prefix;  // '&', '\\' or none
  char letter;
  int initial;
};
std::span<const ModemSettingName> ModemSettingNames();

// Parses what follows "AT", spaces already removed; none when the line is ERROR. S commands
// without a number use the register that the last Sn on the line (or before, in selected)
// named; selected is updated.
std::optional<std::vector<ModemCommand>> ParseModemCommands(std::string_view text, int& selected);

}  // namespace pc::host
