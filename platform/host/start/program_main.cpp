/*
 * Runs a program from its command line to its exit code. A help or version request is printed and
 * ends the run before signal handlers or a machine exist. Otherwise the handlers go in first, then
 * the machine gets its arguments, environment and program starter, is connected to the host and is
 * handed to the body.
 */
#include "platform/host/start/program_main.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/host/display/console_font.h"
#include "platform/host/display/fatal_signals.h"
#include "platform/host/lines/child_process.h"
#include "platform/host/start/host_setup.h"
#include "platform/host/start/signals.h"
#include "platform/machine/machine.h"

namespace pc::host {

namespace {

void PrintHelp(CommandLine::Action action, const ProgramHelp& help) {
  std::string out = action == CommandLine::Action::Help ? std::string(help.text) : std::string();
  out += VersionLine(help);
  if (action == CommandLine::Action::Version && help.namesWindowFont) {
    VgaFont font;
    std::string path, error;
    out += LoadVgaFont(font, path, error) ? "window font: " + path + "\n" : "window font: none (" + error + ")\n";
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

int RunProgram(int argc, char** argv, const std::function<void(Machine&)>& body, HostOptions options,
               const ProgramHelp& help) {
  CommandLine line = ParseCommandLine(argc, argv, help);
  if (line.action != CommandLine::Action::Run) {
    PrintHelp(line.action, help);
    return 0;
  }
  host::InstallTerminationSignals();
  host::InstallFatalSignalHandlers();
  Machine machine(std::make_unique<RealClock>());
  machine.SetTerminationNotice(&host::TerminationSignals());
  machine.args = std::move(line.args);
  machine.environment = ProgramEnvironment::FromBlock(environ);
  machine.SetProgramStarter(MakeHostProgramStarter());
  // The machine is declared outside the try block, so it still exists while a ProgramExit from the
  // set-up or the body is turned into the return code.
  try {
    if (options.title.empty() && argc > 0) {
      std::string_view name = argv[0];
      // "/usr/bin/edit" gives "edit"; without a slash, npos + 1 wraps to 0 and the whole name is
      // kept.
      options.title = std::string(name.substr(name.find_last_of('/') + 1));
    }
    ConfigureHost(machine, options);
    body(machine);
    return machine.Finish(0);  // the usual end, without the cost of a first throw
  } catch (const ProgramExit& e) {
    return e.code;
  }
}

}  // namespace pc::host
