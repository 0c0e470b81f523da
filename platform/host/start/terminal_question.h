#pragma once
// A J/N question asked as one line on the user's terminal (/dev/tty), for a program whose screen
// nobody sees: its standard input and output may be pipes, the terminal is still the user's.
#include <string_view>

namespace pc::host {

// The question (CP437) is written as it stands, the answer read as a line; a line that starts with
// neither J nor N asks again. 'J' or 'N'; an end of input or a signal counts as 'N'; 0 when there
// is no terminal to ask on.
char AskOnTerminal(std::string_view question);

}  // namespace pc::host
