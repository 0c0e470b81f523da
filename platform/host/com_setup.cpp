#include "platform/host/com_setup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/host/host_line_factory.h"
#include "platform/machine/machine.h"

namespace pc {

// PC_COM1 and PC_COM2 name the lines behind the two UARTs. A line that cannot be opened is
// reported on standard error and the port stays without one (sends vanish, receives time out).
void ConfigureComLines(Machine& machine, bool onScreen) {
  static constexpr const char* kVariables[] = {"PC_COM1", "PC_COM2"};
  for (int index = 0; index < 2; ++index) {
    const char* setting = std::getenv(kVariables[index]);
    if (!setting || !*setting) continue;
    std::string error;
    std::string portName = "COM" + std::to_string(index + 1);
    LineNotice notice = [&machine, onScreen](const std::string& text) {
      std::fprintf(stderr, "%s\n", text.c_str());
      if (onScreen) machine.console.WriteLine(text);
    };
    auto line = OpenHostLine(setting, machine.clock(), error, portName, notice);
    if (!line) {
      std::fprintf(stderr, "%s: %s nicht zu oeffnen: %s\n", kVariables[index], setting, error.c_str());
      continue;
    }
    machine.SetComLine(index, std::move(line));
  }
}

}  // namespace pc
