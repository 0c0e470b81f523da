#pragma once
// Writes a whole file the program puts out beside its screen (PC_SCREEN, a key script's <screen>
// and <frame>) without waiting for the host for long: a FIFO is opened without blocking and
// waited for (its reader, room to write) at most kOutputWaitMs, then the write fails.
#include <string>
#include <string_view>

namespace pc::host {

inline constexpr int kOutputWaitMs = 2000;

// False when the file could not be written whole in time.
bool WriteOutputFile(const std::string& path, std::string_view bytes, int waitMs = kOutputWaitMs);

}  // namespace pc::host
