#include "velmora/interpreter/program_entry.h"

#include <memory>

#include "platform/machine/machine.h"
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/serial/serial_driver.h"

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
