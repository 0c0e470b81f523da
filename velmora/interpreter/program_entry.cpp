#include "velmora/interpreter/program_entry.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/machine/machine.h"
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/serial/serial_driver.h"
#include "velmora/session/terminal_mode.h"

namespace velmora {

namespace {

constexpr int kColorBlue = 1;
constexpr int kColorWhite = 15;
constexpr std::string_view kUsage = "Velmora [Scriptdatei] [Namenskuerzel]";
constexpr std::string_view kBanner = "*** Velmora 1.1 - Kommunikationsscripte ***";

// What the program's exit handler needs: the state that may still exist and the handler before.
struct ProgramRecord {
  std::unique_ptr<ScriptState> current;
  pc::ExitHandler previous;
};

// A PC_TERMINAL_MODE that is neither dos nor ansi is told once; the MiniTerminal is then the DOS one.
void WarnOfUnknownTerminalMode(pc::Machine& machine) {
  std::string setting = machine.environment.Get(kTerminalModeSetting);
  if (ParseTerminalMode(setting)) return;
  std::fprintf(stderr, "%s=%s: unbekannt (dos oder ansi), es gilt dos\n", std::string(kTerminalModeSetting).c_str(),
               setting.c_str());
}

}  // namespace

void ProgramEntry(pc::Machine& machine) { ProgramEntryGated(machine, nullptr); }

void ProgramEntryGated(pc::Machine& machine, StatementGate* gate) {
  InitDriver(machine);
  auto record = std::make_shared<ProgramRecord>();
  record->previous = machine.exitChain.Install([&machine, record] {
    machine.speaker.NoSound();
    machine.exitChain.Install(std::move(record->previous));
    record->current.reset();
  });

  if (machine.args.Count() == 0) {
    machine.standardOutput.WriteLine(kUsage);
    machine.Exit(0);
  }
  machine.console.SetBackground(kColorBlue);
  machine.console.ClrScr();
  machine.console.SetTextColor(kColorWhite);
  machine.console.WriteLine(kBanner);
  machine.console.WriteLine("");

  WarnOfUnknownTerminalMode(machine);
  record->current = std::make_unique<ScriptState>(machine);
  {
    ScriptRunner runner(machine, *record->current);
    runner.gate = gate;
    runner.Run(machine.args.Param(1));
  }
  // Closing writes out what the files still hold, so a file's trouble may show only now.
  record->current->CloseFiles();
  const bool fileTrouble = !record->current->troubledFiles.empty();
  record->current.reset();
  machine.Exit(fileTrouble ? 1 : 0);
}

}  // namespace velmora
