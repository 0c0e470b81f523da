#include "platform/host/program_main.h"

#include "platform/host/host_setup.h"
#include "platform/host/signals.h"
#include "platform/machine/machine.h"

namespace pc {

int RunProgram(int argc, char** argv, const std::function<void(Machine&)>& body) {
  host::InstallTerminationSignals();
  Machine machine(std::make_unique<RealClock>());
  machine.SetTerminationNotice(&host::TerminationSignals());
  machine.args = ProgramArgs::FromMain(argc, argv);
  try {
    ConfigureHost(machine);
    body(machine);
    machine.Exit(0);
  } catch (const ProgramExit& e) {
    return e.code;
  }
}

}  // namespace pc
