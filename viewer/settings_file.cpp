/*
 * Names, reads and writes the user's settings file, a plain byte copy of ViewerOptions, and
 * reports the outcome in a small window. An empty path means there is no place for the file:
 * loading then finds nothing and saving reports a failure. A loaded record is checked against the
 * one in memory, which must therefore already carry its marker.
 */
#include "viewer/settings_file.h"

#include <cstring>

#include "platform/dos/byte_file.h"
#include "platform/dos/file_ops.h"
#include "viewer/display/text_window.h"
#include "viewer/save_options.h"
#include "viewer/text_encoding.h"
#include "viewer/viewer.h"

namespace sivo {

namespace {

constexpr std::size_t kMarkerBytes = 12;  // the length byte and the marker text
constexpr std::string_view kFileSuffix = "/sivo/optionen";
constexpr int kPathWidth = 56;
constexpr char kFrontCutMark = '\xAE';  // CP437 "<<"

// A path in the window's width: its end, with a mark in front when its start had to go.
std::string PathField(std::string_view path) {
  std::string shown = NameForScreen(path);
  if (shown.size() <= kPathWidth) return shown;
  // A name of 60 characters loses its first 5: the mark and the last 55 fill the 56 columns.
  return kFrontCutMark + shown.substr(shown.size() - (kPathWidth - 1));
}

void ShowSettingsWindow(Viewer& v, std::string_view title, std::string_view path) {
  const int a = v.view.panOffset / 9;
  DrawFrame(v, a + 10, 1, a + 70, 6);
  WriteAt(v, a + 13, 3, v.options.menuColour, title);
  WriteAt(v, a + 13, 4, v.options.infoColour, path.empty() ? std::string(kNoSettingsPlace) : PathField(path));
}

}  // namespace

std::string UserSettingsFile(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + std::string(kFileSuffix);
  if (home && home[0] != '\0') return std::string(home) + "/.config" + std::string(kFileSuffix);
  return {};
}

bool SavesIntoUserFile(const SettingsPlaces& places) {
  // isOwnFile is tested before the call because calling an empty std::function throws.
  return places.installed || (places.isOwnFile && !places.isOwnFile(pc::ResolveName(kExecutableName)));
}

SettingsFound LoadUserSettings(const std::string& userFile, ViewerOptions& options) {
  if (userFile.empty()) return SettingsFound::None;
  pc::ByteFile file;
  if (!file.OpenRead(userFile)) return SettingsFound::None;
  // Reading into a separate record leaves options unchanged when the file turns out invalid.
  ViewerOptions read;
  char beyond;
  // The one-byte read catches a file that is too long: of the 28 bytes wanted, 27 fail the first
  // read and 29 the second.
  const bool whole = file.Read(&read, sizeof read) == sizeof read && file.Read(&beyond, 1) == 0;
  file.Close();
  if (!whole || std::memcmp(&read, &options, kMarkerBytes) != 0) return SettingsFound::Invalid;
  options = read;
  return SettingsFound::Taken;
}

void SaveUserSettings(Viewer& v) {
  const std::string& path = v.settings.userFile;
  const std::string directory = path.substr(0, path.rfind('/'));
  // The chain stops at the first failure, so an empty path makes no directory and writes nothing.
  const bool saved = !path.empty() && pc::MakeDirectories(directory) &&
                     pc::WriteFileWhole(path, &v.options, sizeof v.options);
  ShowSettingsWindow(v, saved ? kSettingsSaved : kSettingsNotSaved, path);
}

void ShowInvalidSettings(Viewer& v) { ShowSettingsWindow(v, kSettingsInvalid, v.settings.userFile); }

}  // namespace sivo
