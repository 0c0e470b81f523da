#pragma once
// The received-text escape filter: one introducer table and one collector of control sequences,
// shared by Velmora (received bytes shown on standard output) and SivoIRC (a log piece replayed).
// It sits between the bytes and an ANSI console and knows nothing of either program.
//
// Per character it drops ESC G 0 and ESC T, passes plain text on one character at a time, holds an
// ESC back until the next character shows whether an introducer follows, and collects ESC [ ...
// up to its final letter, then shows the sequence whole; scrolling regions included, so that the
// console does what the far end asked. A sequence too long to be shown whole (its parameters fill
// the pending text) is swallowed, so a half sequence never reaches the console.
//
// Its reading is its own, not the ANSI console's parser's: a sequence ends at the first ASCII
// letter only (not at @ ` { and the other final bytes), controls and ESC inside it are collected
// and shown with it, ESC G 0 and ESC T are fixed texts matched by counters that a mismatch resets
// without retrying, and what it hands on is bytes for the console, which the parser then reads.
//
// A user keeps one FilterState, gives it a FilterSink whose Show writes to its console, and feeds
// every character (FilterReceivedChar) or whole blocks (FilterReceivedText, the same in effect).
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/types/str255.h"

namespace textfilter {

// The escape introducers, in the order the filter tests them.
inline constexpr std::array<std::string_view, 3> kEscapeIntroducers = {"\x1bG0", "\x1bT", "\x1b["};

// How a user wants the filter to behave.
struct FilterOptions {
  // A collected sequence keeps only what follows its first '[' (so "ESC [ 1 [ 3 1 m" shows as
  // "ESC [ 3 1 m"): the form the log cleaner has always used.
  bool cutAtFirstBracket = false;
};

// Everything the filter keeps between characters.
struct FilterState {
  pc::Str255 escapePending;                // text held back: a started introducer or a sequence
  bool inEscapeSequence = false;           // collecting a control sequence up to its final letter
  std::array<std::uint8_t, 3> escapeMatch{};  // characters of each introducer matched so far
};

// Where the filter puts what it lets through: plain text, a held-back ESC with its follower, or a
// whole sequence, in order.
class FilterSink {
public:
  virtual void Show(std::string_view bytes) = 0;

protected:
  ~FilterSink() = default;
};

void FilterReceivedChar(FilterState& state, char c, const FilterOptions& options, FilterSink& sink);

// The same for a block of text, character by character in effect; a run of plain text met while
// nothing is held back is shown as one block, and the parameters of a control sequence are
// collected as one block (for replaying large pieces at speed).
void FilterReceivedText(FilterState& state, std::string_view text, const FilterOptions& options,
                        FilterSink& sink);

}  // namespace textfilter
