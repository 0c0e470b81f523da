/*
 * Name and message are joined without a separator, so a message brings its own leading space.
 */
#include "platform/dos/file_messages.h"

#include "platform/machine/machine.h"

namespace pc {

void EndWithFileMessage(Machine& machine, std::string_view name, std::string_view message) {
  machine.console.Write(name);
  machine.console.WriteLine(message);
  machine.Exit(1);
}

}  // namespace pc
