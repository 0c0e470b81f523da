/*
 * Converts the message to UTF-8 and appends the newline first, so text and line end go out in one
 * WriteAll call, bypassing stdio's buffer.
 */
#include "platform/host/start/standard_error.h"

#include <unistd.h>

#include <string>

#include "platform/dos/host_file.h"
#include "platform/types/cp437.h"

namespace pc::host {

void WriteStandardErrorLine(std::string_view cp437) {
  std::string line = Cp437ToUtf8(cp437) + "\n";
  hostfile::WriteAll(STDERR_FILENO, line.data(), line.size());
}

}  // namespace pc::host
