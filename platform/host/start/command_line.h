#pragma once
// The command line as Linux users type it: `-h` and `--help`, `--version`, the program's own
// options, and `--`, after which every word is a parameter (so a file named `-h` can be given).
// A word that is no known option (`-` alone, `-x`) is a parameter as it always was.
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/program_args.h"

namespace pc::host {

// An option without a value, as `-y` and `--overwrite`.
struct ProgramOption {
  std::string_view shortName;
  std::string_view longName;
};

// What `--help` prints (English, for Linux users who try it first; the program itself speaks
// German): the text, then the version line. `--version` prints the version line alone.
struct ProgramHelp {
  std::string_view name;     // as installed: "velmora"
  std::string_view version;  // the program's own, as its screen shows it: "1.1"
  std::string_view text;     // usage and a few lines, each ending in a newline
  std::span<const ProgramOption> options = {};
  // The words after the first parameter belong to it (a script's parameters) and are never
  // taken as options.
  bool optionsBeforeFirstParameter = false;
  // `--version` also names the font file the window draws with (the program that opens one).
  bool namesWindowFont = false;
};

struct CommandLine {
  enum class Action { Run, Help, Version } action = Action::Run;
  ProgramArgs args;
};

CommandLine ParseCommandLine(int argc, char** argv, const ProgramHelp& help);

// "velmora 1.1 (Velmora suite 1.0.0)" and a newline.
std::string VersionLine(const ProgramHelp& help);

}  // namespace pc::host
