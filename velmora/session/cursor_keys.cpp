/*
 * Maps the scan code of an extended key to the escape sequence for the line by a linear search of
 * a constant table, whose string literals keep the returned views valid.
 */
#include "velmora/session/cursor_keys.h"

#include "platform/console/keyboard.h"

namespace velmora {

namespace {

struct CursorKey {
  std::uint8_t scanCode;
  std::string_view sequence;
};

constexpr CursorKey kCursorKeys[] = {
    {pc::scan::kUp, "\x1b[A"},     {pc::scan::kDown, "\x1b[B"},  {pc::scan::kRight, "\x1b[C"},
    {pc::scan::kLeft, "\x1b[D"},   {pc::scan::kHome, "\x1b[H"},  {pc::scan::kInsert, "\x1b[L"},
    {pc::scan::kEnd, "\x1b[F"},    {pc::scan::kPgUp, "\x1b[5~"}, {pc::scan::kPgDn, "\x1b[6~"},
    {pc::scan::kDelete, "\x1b[3~"},
};

}  // namespace

std::string_view CursorKeySequence(std::uint8_t scanCode) {
  for (const CursorKey& key : kCursorKeys)
    if (key.scanCode == scanCode) return key.sequence;
  // An empty view makes the caller's sending loop do nothing.
  return {};
}

}  // namespace velmora
