#pragma once
// PC_KEYS: a file of keys to type. Its characters are typed as they stand (UTF-8 files become
// CP437); named keys are written in angle brackets, <F1>..<F10>, <Up> <Down> <Left> <Right>
// <Home> <End> <PgUp> <PgDn> <Ins> <Del> <Esc> <Enter> <Backspace> <Tab> and <Alt-X> (any
// letter), case-insensitive; <wait N> types nothing for N ms of the program's clock. A "<" that
// does not open one of these is typed itself. Line ends in the file only lay it out: Enter is
// written <Enter>.
//
// The keys between two waits are one group with a due time on the machine's clock; a group
// enters the keyboard buffer whole at the first poll point at or after its time.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/types/units.h"

namespace pc {

struct KeyGroup {
  Ms due = 0;                       // after the start of the script
  std::vector<std::uint8_t> codes;  // PC key codes, extended keys as 0 + scan code
};

// The groups of a key file's text (CP437).
std::vector<KeyGroup> ParseKeyScript(std::string_view text);

class KeyScript final : public KeySource {
public:
  // Starts the script at `start` on the machine's clock.
  KeyScript(std::vector<KeyGroup> groups, Ms start);
  // Reads a key file; null with a message in error when it cannot be read.
  static std::unique_ptr<KeyScript> FromFile(const std::string& path, Ms start, std::string& error);

  void Gather(Machine& machine) override;
  std::optional<Ms> NextDue(Ms now) const override;
  bool Exhausted() const override { return next_ >= groups_.size(); }

private:
  std::vector<KeyGroup> groups_;
  Ms start_;
  std::size_t next_ = 0;
};

}  // namespace pc
