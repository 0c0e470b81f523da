/*
 * Points standard output at the host's descriptor unless that is a terminal, then configures the
 * COM lines.
 */
#include "platform/host/host_setup.h"

#include <unistd.h>

#include "platform/host/com_setup.h"
#include "platform/machine/machine.h"

namespace pc {

void ConfigureHost(Machine& machine) {
  if (!isatty(STDOUT_FILENO)) machine.standardOutput.SetTarget(StandardOutput::Target::HostFd, STDOUT_FILENO);
  ConfigureComLines(machine);
}

}  // namespace pc
