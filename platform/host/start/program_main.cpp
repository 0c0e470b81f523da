#include "platform/host/start/program_main.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/host/lines/child_process.h"
#include "platform/host/start/host_setup.h"
#include "platform/host/start/signals.h"
#include "platform/machine/machine.h"

#ifndef PC_SUITE_VERSION
#define PC_SUITE_VERSION "0"
#endif

namespace pc::host {

namespace {

bool PrintedHelp(int argc, char** argv, const ProgramHelp& help) {
  if (argc < 2 || help.name.empty()) return false;
  std::string_view option = argv[1];
  if (option != "--help" && option != "--version") return false;
  std::string out = option == "--help" ? std::string(help.text) : std::string();
  out.append(help.name).append(" (Velmora suite) ").append(PC_SUITE_VERSION).append("\n");
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  return true;
}

}  // namespace

int RunProgram(int argc, char** argv, const std::function<void(Machine&)>& body, HostOptions options,
               const ProgramHelp& help) {
  if (PrintedHelp(argc, argv, help)) return 0;
  host::InstallTerminationSignals();
  Machine machine(std::make_unique<RealClock>());
  machine.SetTerminationNotice(&host::TerminationSignals());
  machine.args = ProgramArgs::FromMain(argc, argv);
  machine.environment = ProgramEnvironment::FromBlock(environ);
  machine.SetProgramStarter(MakeHostProgramStarter());
  try {
    if (options.title.empty() && argc > 0) {
      std::string_view name = argv[0];
      options.title = std::string(name.substr(name.find_last_of('/') + 1));
    }
    ConfigureHost(machine, options);
    body(machine);
    machine.Exit(0);
  } catch (const ProgramExit& e) {
    return e.code;
  }
}

}  // namespace pc::host
