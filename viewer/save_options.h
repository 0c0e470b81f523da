#pragma once
// The save key: the current options record is written into the executable file "sivo" of the
// current directory at its marker, so that the settings hold from the next start on, when that
// file is the running program's own and not the installed one; otherwise into the user's settings
// file (settings_file.h).
#include <cstdint>
#include <string_view>

#include "viewer/viewer.h"

namespace sivo {

inline constexpr std::string_view kExecutableName = "sivo";
// The largest executable looked through (one with debug information stays well inside).
inline constexpr std::uint64_t kLargestExecutable = std::uint64_t{256} << 20;

inline constexpr std::string_view kExecutableMissing = "sivo nicht gefunden !";
inline constexpr std::string_view kExecutableTooLarge = "sivo zu gro\xE1";
inline constexpr std::string_view kExecutableNotRead = "sivo nicht vollst\x84ndig gelesen";
inline constexpr std::string_view kMarkerMissing = "sivo: Kennung nicht gefunden";
inline constexpr std::string_view kExecutableNotWritten = "Konnte sivo nicht vollst\x84ndig schreiben";

// Into the executable: without a "sivo" here a window says so and the viewer goes on; every other
// failure ends the program with its message, the file left as it was.
void SaveOptions(Viewer& v);

}  // namespace sivo
