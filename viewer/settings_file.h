#pragma once
// The settings of a viewer that cannot keep them in its own file. An installed viewer's file
// belongs to its package and to every user, and a viewer started from elsewhere has no file of its
// own in the current directory: the save key then writes the options record into the user's
// settings file, and at start such a viewer takes a valid settings file (the 28 bytes of the
// record, its marker in front) over the record in the executable.
#include <functional>
#include <string>
#include <string_view>

#include "viewer/options.h"

namespace sivo {

struct Viewer;

// What the program start finds out about the running program and the user.
struct SettingsPlaces {
  // $XDG_CONFIG_HOME/sivo/optionen, else ~/.config/sivo/optionen; empty when neither can be named.
  std::string userFile;
  // The running program is the installed one (its file is PREFIX/bin/sivo).
  bool installed = false;
  // Whether the file at a host path is the running program's own (not a link to it); unset, the
  // "sivo" of the current directory is taken to be (the save key then works on it as it finds it).
  std::function<bool(const std::string& path)> isOwnFile;
};

inline constexpr std::string_view kSettingsSaved = "Optionen gespeichert in:";
inline constexpr std::string_view kSettingsNotSaved = "Optionen nicht gespeichert:";
inline constexpr std::string_view kSettingsInvalid = "Ung\x81ltige Optionen nicht benutzt:";
inline constexpr std::string_view kNoSettingsPlace = "(kein HOME)";

// The user's settings file from the two environment variables (either may be null). An
// XDG_CONFIG_HOME that is not an absolute path is ignored, as the convention says.
std::string UserSettingsFile(const char* xdgConfigHome, const char* home);

// Whether the save key writes the user's settings file rather than the executable.
bool SavesIntoUserFile(const SettingsPlaces& places);

enum class SettingsFound { None, Taken, Invalid };
// Reads the user's settings file into the record when it is there and valid.
SettingsFound LoadUserSettings(const std::string& userFile, ViewerOptions& options);

// Writes the record into the user's settings file (its directories made as needed) and shows in a
// window where it went, or that it could not be written.
void SaveUserSettings(Viewer& v);
// The window that tells once that the user's settings file was not valid.
void ShowInvalidSettings(Viewer& v);

}  // namespace sivo
