#pragma once
// The J/N question of the programs: keys are read until J or N comes, in either case. An extended
// key (0, then its scan code) is never an answer, whatever its scan code looks like.
#include <functional>

namespace pc {

class Keyboard;

// 'J' or 'N'; 0 when keysGone says, before a read, that no answer can come any more.
char ReadYesNo(Keyboard& keyboard, const std::function<bool()>& keysGone);

}  // namespace pc
