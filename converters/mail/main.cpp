/*
 * Starts the converter as a host program: main hands RunProgram the arguments, the help text and
 * Run, and Run gathers what RunQuernel must know of the host before the conversion begins.
 */
#include "converters/mail/quernel.h"
#include "platform/host/start/program_main.h"
#include "platform/host/start/standard_error.h"
#include "platform/host/start/standard_input.h"

namespace {
constexpr pc::host::ProgramHelp kHelp{"quernel", "1.0",
                                "Usage: quernel [-h] [--version] [--] FOLDER [OUTFILE]\n"
                                "       COMMAND | quernel [-] [OUTFILE]\n"
                                "Converts an mbox mail folder (FOLDER, or standard input for -) into Velmora's\n"
                                "per-name log form, a line of 80 dashes in front of every letter and CR LF line\n"
                                "ends, into OUTFILE (replaced whole at the end, without asking) or to standard\n"
                                "output. With standard output not a terminal, no screen is drawn: messages and\n"
                                "the count (once a second) go to standard error.\n"
                                "Messages are German. Exit codes: 0 done, 1 failed (also a missing folder).\n"
                                "See quernel(1).\n"};

void Run(pc::Machine& machine) {
  // RunQuernel's envelope check keeps a reference to this object, so it must live until the call
  // returns.
  quernel::QuernelHost host;
  // Decides a run without parameters: true converts standard input, false prints the usage lines
  // and returns.
  host.standardInputHoldsText = pc::host::StandardInputHoldsText();
  // Gets one line when the folder does not begin with "From "; the conversion goes on regardless.
  host.warn = pc::host::WriteStandardErrorLine;
  quernel::RunQuernel(machine, host);
}
}  // namespace

int main(int argc, char** argv) {
  pc::host::HostOptions options;
  options.screenOnlyForTerminalOutput = true;
  return pc::host::RunProgram(argc, argv, Run, options, kHelp);
}
