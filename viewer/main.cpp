#include <cstdlib>

#include "platform/host/start/own_executable.h"
#include "platform/host/start/program_main.h"
#include "platform/host/start/standard_error.h"
#include "platform/host/start/standard_input.h"
#include "viewer/loader_support.h"
#include "viewer/sivo.h"

namespace {

// The host's standard input as the text behind the pattern "-".
class StandardInputText final : public sivo::ByteReader {
public:
  explicit StandardInputText(pc::Machine& machine) : machine_(machine) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    return pc::host::ReadStandardInput(machine_, buffer, count);
  }
  long ReadSome(void* buffer, std::size_t count) override { return pc::host::ReadStandardInputOnce(buffer, count); }

private:
  pc::Machine& machine_;
};

// Where the settings go: the user's settings file, whether this is the installed program, and
// whether the "sivo" of the current directory is this program's own file (a link is not).
sivo::SettingsPlaces SettingsPlaces() {
  sivo::SettingsPlaces places;
  places.userFile = sivo::UserSettingsFile(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  places.installed = pc::host::IsOwnExecutable(SIVO_INSTALLED_PATH, true);
  places.isOwnFile = [](const std::string& path) { return pc::host::IsOwnExecutable(path, false); };
  return places;
}

void Run(pc::Machine& machine) {
  // Read on a thread of the viewer's that may still wait in a read when the program ends.
  static StandardInputText input(machine);
  sivo::HostAccess host;
  host.standardInputHoldsText = pc::host::StandardInputHoldsText();
  host.standardInput = &input;
  host.memoryAvailable = [] { return pc::host::AvailableMemory(); };
  if (const char* tabs = std::getenv(sivo::kTabStopVariable)) host.tabStop = sivo::TabStopSetting(tabs);
  host.settings = SettingsPlaces();
  host.reportAfterEnd = pc::host::WriteStandardErrorLine;
  sivo::RunSivo(machine, host);
}

constexpr pc::host::ProgramHelp kHelp{"sivo", "1.0",
                                "Usage: sivo [-h] [--version] [--] PATTERN ...\n"
                                "       COMMAND | sivo [-]\n"
                                "Shows each text file that the patterns match (DOS wildcards), a pipe, FIFO\n"
                                "or device by name, or standard input, scrolling it smoothly by pixels in a\n"
                                "window or on the terminal. Digits set the speed, the arrows the direction;\n"
                                "F1 shows the file, F5 the keys, Esc goes to the next file, Alt-X ends.\n"
                                "SIVO_TABS=N sets tab stops every N columns for the Readln mode.\n"
                                "Messages are German. Exit codes: 0 done, 1 no file, a file that could not\n"
                                "be read whole, or a failure.\n"
                                "See sivo(1).\n", {}, false, true};

}  // namespace

// Sivo scrolls by pixels: an unset PC_DISPLAY means the window where a display server is reachable.
int main(int argc, char** argv) {
  return pc::host::RunProgram(argc, argv, Run, pc::host::HostOptions{"Sivo", true}, kHelp);
}
