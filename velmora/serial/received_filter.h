#pragma once
// The received-text escape filter: one introducer table and one collector of control sequences,
// shared by Velmora (received bytes shown on standard output) and SivoIRC (a log piece replayed).
//
// Per character it drops ESC G 0 and ESC T, passes plain text on one character at a time, holds an
// ESC back until the next character shows whether an introducer follows, and collects ESC [ ...
// up to its final letter. A complete sequence is shown whole, except a scrolling-region sequence
// (ESC [ top ; bottom r), which becomes a region step when its bottom is 22 and vanishes otherwise.
// A sequence too long to be shown whole (its parameters fill the pending text) is swallowed, so a
// half sequence never reaches the console.
//
// How SivoIRC calls it: keep an EscapeFilterState (pending text, inside flag, three counters), give
// it a FilterSink whose Show writes to the display and whose RegionStep runs the capture step, and
// feed every character of the piece with
//     FilterReceivedChar(filterState.Fields(), c, FilterUse::SivoIrc, sink);
// With FilterUse::SivoIrc a final letter drops the collected text up to its first '[', and a bottom
// of 24 counts as 22.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/types/str255.h"

namespace velmora {

// The escape introducers, in the order the filter tests them.
inline constexpr std::array<std::string_view, 3> kEscapeIntroducers = {"\x1bG0", "\x1bT", "\x1b["};

// Where a filter keeps its state between characters (the ScriptState fields, or SivoIRC's own).
struct EscapeFilterFields {
  pc::Str255& escapePending;
  bool& inEscapeSequence;
  std::array<std::uint8_t, 3>& escapeMatch;
};

// A filter state of its own, for a user that has no ScriptState.
struct EscapeFilterState {
  pc::Str255 escapePending;
  bool inEscapeSequence = false;
  std::array<std::uint8_t, 3> escapeMatch{};
  EscapeFilterFields Fields() { return {escapePending, inEscapeSequence, escapeMatch}; }
};

// What the filter does with what it lets through.
class FilterSink {
public:
  // Bytes to show, in order (plain text, a held-back ESC with its follower, a whole sequence).
  virtual void Show(std::string_view bytes) = 0;
  // A scrolling-region sequence with bottom 22 arrived; top as the sequence gave it.
  virtual void RegionStep(int top) = 0;

protected:
  ~FilterSink() = default;
};

enum class FilterUse { Velmora, SivoIrc };

void FilterReceivedChar(EscapeFilterFields state, char c, FilterUse use, FilterSink& sink);

// The same for a block of text, character by character in effect; a run of plain text met while
// nothing is held back is shown as one block, and the parameters of a control sequence are
// collected as one block (for replaying large pieces at speed).
void FilterReceivedText(EscapeFilterFields state, std::string_view text, FilterUse use, FilterSink& sink);

}  // namespace velmora
