/*
 * Runs a program body on a machine and turns the ProgramExit that ends it into the process's
 * return code; a body that simply returns ends through Exit(0).
 */
#include "platform/host/program_main.h"

#include <string>
#include <string_view>

#include "platform/host/host_setup.h"
#include "platform/host/signals.h"
#include "platform/machine/machine.h"

namespace pc {

int RunProgram(int argc, char** argv, const std::function<void(Machine&)>& body, HostOptions options) {
  host::InstallTerminationSignals();
  Machine machine(std::make_unique<RealClock>());
  machine.SetTerminationNotice(&host::TerminationSignals());
  machine.args = ProgramArgs::FromMain(argc, argv);
  try {
    if (options.title.empty() && argc > 0) {
      // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, keeping the whole name.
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

}  // namespace pc
