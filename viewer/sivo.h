#pragma once
// Sivo, the smooth-scrolling text viewer.
//
//   sivo PATTERN...    every file that each pattern matches (DOS wildcards), in turn
//   sivo -             the text on standard input (also `sivo` alone when standard input is
//                      a pipe or a file); the keys then come from the terminal
//
//   sivo FIFO, /dev/stdin, <(...), a device by name: a text that comes in, as standard input
//
// Exit codes: 0 after the last file; 1 for the usage lines, "Text nicht gefunden", a failed
// set-up of the virtual screen, Alt-X, and a file of the walk that could not be read (whole).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/settings_file.h"

namespace pc {
class Machine;
}

namespace sivo {

struct Viewer;
class ByteReader;

// What the program takes from the host: standard input as a text, the memory a load may take,
// and the setting of tab stops.
struct HostAccess {
  bool standardInputHoldsText = false;
  ByteReader* standardInput = nullptr;
  std::function<std::uint64_t()> memoryAvailable;
  std::size_t tabStop = 0;
  SettingsPlaces settings;
  // A line for standard error, after the end.
  std::function<void(std::string_view line)> reportAfterEnd;
};

// The environment variable of Readln's tab stops, and its value read: a number of columns from 1
// to 255; 0 for anything else (a tab is then eight spaces, as without it).
inline constexpr const char* kTabStopVariable = "SIVO_TABS";
std::size_t TabStopSetting(std::string_view value);

inline constexpr std::array<std::string_view, 2> kUsage = {
    "SIVO 1.0 - Textdateien weich scrollen",
    "SIVO Name",
};
inline constexpr std::string_view kPanningFailed = "Konnte Panning nicht benutzen!";

// The program on machine.args.
void RunSivo(pc::Machine& machine, const HostAccess& host);
// The program's start and file walk on a viewer set up by the caller; patterns as given.
void RunViewer(Viewer& v, const std::vector<std::string>& patterns);

}  // namespace sivo
