#pragma once
// The host's way of starting programs for the program (ProgramStarter): each child runs without a
// shell in a session of its own, its standard input and output on one end of a socket pair (so a
// child that has gone makes a write fail, not a signal), its standard error on a pipe whose text
// the caller takes as its messages. An unfinished child is ended on destruction: SIGTERM to its
// group, SIGKILL after half a second, always reaped.
#include <memory>

#include "platform/dos/child_program.h"

namespace pc::host {

std::unique_ptr<ProgramStarter> MakeHostProgramStarter();

}  // namespace pc::host
