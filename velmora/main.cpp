/*
 * Starts the program by handing the command line, the entry function and the help text to the
 * platform's program runner.
 */
#include "platform/host/start/program_main.h"
#include "velmora/interpreter/program_entry.h"

namespace {
// The adjacent literals join into one string, so each help line carries its own \n.
constexpr pc::host::ProgramHelp kHelp{"velmora", "1.1",
                                "Usage: velmora [-h] [--version] [--] SCRIPT[.VLM] [PARAMETER ...]\n"
                                "Runs the communication script SCRIPT.VLM from the current directory: it sets\n"
                                "up a serial line (PC_COM1, PC_COM2), talks to the far end, logs the traffic to\n"
                                "VELMORA.LOG and hands the line to you in its MiniTerminal when a step fails.\n"
                                "The second parameter is the name abbreviation; IFPARAM tests all of them.\n"
                                "Messages are German (on standard error when no screen shows them).\n"
                                "Exit codes: 0 done, 1 failed, 2 no more keys.\n"
                                "See velmora(1).\n",
                                {},
                                true};
}  // namespace

// The runner's result becomes the process's exit status, so the exit codes named in the help text
// have to agree with it.
int main(int argc, char** argv) { return pc::host::RunProgram(argc, argv, velmora::ProgramEntry, {}, kHelp); }
