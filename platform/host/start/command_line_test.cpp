/*
 * Runs word lists through the parser and compares action, parameters and one option with what is
 * expected, then checks both ends of the version line. A small helper builds the argument array
 * and flattens the result into a comparable struct, so each case is one row of a table.
 */
#include "platform/host/start/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc::host {
namespace {

constexpr ProgramOption kOptions[] = {{"-y", "--overwrite"}};

struct Parsed {
  CommandLine::Action action;
  std::vector<std::string> params;
  bool overwrite;
  // Memberwise equality lets a whole row be checked with one EXPECT_EQ.
  bool operator==(const Parsed&) const = default;
};

// The words are taken by value because argv needs writable characters; the pointers stay valid
// while the vector is left unchanged.
Parsed Parse(std::vector<std::string> words, const ProgramHelp& help) {
  std::vector<char*> argv;
  std::string name = "prog";
  argv.push_back(name.data());
  for (std::string& w : words) argv.push_back(w.data());
  CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), help);
  std::vector<std::string> params;
  // Parameters count from 1, as argv does after the program's name.
  for (int i = 1; i <= line.args.Count(); ++i) params.push_back(line.args.Param(i));
  return {line.action, params, line.args.Has("--overwrite")};
}

TEST(CommandLine, OptionsAsLinuxUsersTypeThem) {
  using A = CommandLine::Action;
  const ProgramHelp converter{"sivoirc", "1.0", "", kOptions};
  // It has no options of its own, so `-y` is a plain parameter here, and the final true ends
  // option parsing at the first parameter.
  const ProgramHelp script{"velmora", "1.1", "", {}, true};
  struct Case {
    std::vector<std::string> words;
    const ProgramHelp& help;
    Parsed parsed;
  } cases[] = {
      {{"-h"}, converter, {A::Help, {}, false}},
      {{"in", "--help"}, converter, {A::Help, {"in"}, false}},
      {{"--version"}, converter, {A::Version, {}, false}},
      {{"--version", "-h"}, converter, {A::Help, {}, false}},
      {{"-y", "in", "out"}, converter, {A::Run, {"in", "out"}, true}},
      {{"in", "out", "--overwrite"}, converter, {A::Run, {"in", "out"}, true}},
      {{"--", "-h", "-y"}, converter, {A::Run, {"-h", "-y"}, false}},
      {{"-", "-x", "out"}, converter, {A::Run, {"-", "-x", "out"}, false}},
      // The words after a script's name are its own.
      {{"T", "-h", "--"}, script, {A::Run, {"T", "-h", "--"}, false}},
      {{"-y"}, script, {A::Run, {"-y"}, false}},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += w + " ";
    EXPECT_EQ(Parse(c.words, c.help), c.parsed) << words;
  }
}

// The suite's version comes from the build, so only the text around it is compared.
TEST(CommandLine, VersionLineNamesTheProgramsOwnAndTheSuites) {
  std::string line = VersionLine({"velmora", "1.1", ""});
  EXPECT_TRUE(line.starts_with("velmora 1.1 (Velmora suite ")) << line;
  EXPECT_TRUE(line.ends_with(")\n")) << line;
}

}  // namespace
}  // namespace pc::host
