#pragma once
// The statement a run is on, as its handler sees it, and the same statement cut once for every
// later run of it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types/str255.h"
#include "velmora/interpreter/simple_expression.h"

namespace velmora {

class ScriptRunner;

// What the handlers work on. Each takes its arguments off the front of restOfLine; what it
// leaves, less its blanks at both ends, is the next statement.
struct Statement {
  // From the command word to the end of its line, as read (not upper-cased).
  pc::Str255 currentLine;
  // The command word, upper-cased.
  pc::Str255 commandWord;
  // The unread rest of the line.
  pc::Str255 restOfLine;
};

// A statement text cut into its command word, the handler that word names and where the
// arguments begin, exactly as the statement loop cuts it. The commands of a tight loop (LET of a
// number, IF on two numbers, GOTO) also keep their arguments taken apart, with what they leave
// of the line; their quick form runs from that and says false when this run needs the handler on
// the text (a value out of range, a jump that finds no label), which then runs as always. A cut
// depends on its text alone, so it serves every later run of the same text.
struct CutStatement {
  enum class Kind : std::uint8_t { Skip, Unknown, Command };
  using Handler = void (ScriptRunner::*)();
  using Quick = bool (ScriptRunner::*)(const CutStatement&);

  std::string text;
  pc::Str255 word;
  std::size_t argStart = 0;
  Kind kind = Kind::Skip;
  Handler handler = nullptr;
  Quick quick = nullptr;

  // The quick forms' arguments.
  std::optional<SimpleExpression> left;
  std::optional<SimpleExpression> right;
  std::int8_t variable = -1;
  std::uint8_t comparison = 0;
  std::size_t jumpTo = 0;      // GOTO: the index of its label line
  std::string rest;            // what the command leaves of the line (IF: when the test holds)
  std::string restOtherwise;   // IF: when it does not

  // The statements that followed this one on its line in earlier runs, by their text.
  std::vector<std::unique_ptr<CutStatement>> next;
};

// The first word of rest, taken off its front as the handlers' NextWord takes it (string_commands.cpp).
pc::Str255 TakeWord(pc::Str255& rest);

}  // namespace velmora
