/*
 * Sorts the words of a command line into an action, known options and parameters, and builds the
 * version line. One pass goes over the words, and a single flag decides whether they may still be
 * options.
 */
#include "platform/host/start/command_line.h"

#include <vector>

#ifndef PC_SUITE_VERSION
#define PC_SUITE_VERSION "0"
#endif

namespace pc::host {

namespace {

const ProgramOption* FindOption(const ProgramHelp& help, std::string_view word) {
  for (const ProgramOption& option : help.options)
    if (word == option.shortName || word == option.longName) return &option;
  return nullptr;
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv, const ProgramHelp& help) {
  CommandLine line;
  std::vector<std::string> params;
  std::vector<std::string> options;
  bool optionsEnded = help.name.empty();  // a program without help text takes every word as it is
  for (int i = 1; i < argc; ++i) {
    std::string_view word = argv[i];
    if (!optionsEnded && word == "--") {
      // Only this first `--` is dropped; a later one is kept as a parameter.
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && (word == "-h" || word == "--help")) {
      line.action = CommandLine::Action::Help;
    } else if (!optionsEnded && word == "--version") {
      // Help wins in either order: version replaces only Run, while help replaces whatever was
      // set.
      if (line.action == CommandLine::Action::Run) line.action = CommandLine::Action::Version;
    } else if (const ProgramOption* option = optionsEnded ? nullptr : FindOption(help, word)) {
      // The long name is stored for both spellings, so a program asks for `--overwrite` even when
      // `-y` was typed.
      options.emplace_back(option->longName);
    } else {
      params.emplace_back(word);
      // For a script runner, `T -h --` thus yields three parameters.
      if (help.optionsBeforeFirstParameter) optionsEnded = true;
    }
  }
  line.args = ProgramArgs(std::move(params), std::move(options));
  return line;
}

std::string VersionLine(const ProgramHelp& help) {
  std::string line(help.name);
  if (!help.version.empty()) line.append(" ").append(help.version);
  return line.append(" (Velmora suite ").append(PC_SUITE_VERSION).append(")\n");
}

}  // namespace pc::host
