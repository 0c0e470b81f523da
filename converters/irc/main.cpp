/*
 * Hands the options, the help text and Run to the host's program runner; Run connects the terminal
 * question to the replay program and starts it.
 */
#include "converters/irc/sivoirc.h"
#include "platform/host/start/program_main.h"
#include "platform/host/start/terminal_question.h"

namespace {
// Pairs -y with the long name that RunSivoIrc looks up in its arguments; sharing the constant
// keeps the two the same.
constexpr pc::host::ProgramOption kOptions[] = {{"-y", sivoirc::kOverwriteOption}};
constexpr pc::host::ProgramHelp kHelp{"sivoirc", "1.0",
                                "Usage: sivoirc [-h] [--version] [-y] [--] PIECE [OUTFILE]\n"
                                "Replays an IRC session cut out of VELMORA.LOG (PIECE, or standard input for -)\n"
                                "on an ANSI screen and writes every line the IRC client scrolls away to OUTFILE\n"
                                "as plain text, replaced whole at the end. It asks before it overwrites one\n"
                                "(-y, --overwrite: yes beforehand). Space pauses, Esc ends early.\n"
                                "With standard output not a terminal, no screen is drawn: messages go to\n"
                                "standard error, the question to the terminal (none: no, exit code 1).\n"
                                "Messages are German. Exit codes: 0 done, 1 failed.\n"
                                "See sivoirc(1).\n",
                                kOptions};

void Run(pc::Machine& machine) {
  sivoirc::SivoIrcHost host;
  // Left empty, the question would go to the console even when no key can come; the missing answer
  // would count as N, and the replay would run on without writing the output.
  host.askOnTerminal = pc::host::AskOnTerminal;
  sivoirc::RunSivoIrc(machine, host);
}
}  // namespace

int main(int argc, char** argv) {
  pc::host::HostOptions options;
  options.screenOnlyForTerminalOutput = true;
  return pc::host::RunProgram(argc, argv, Run, options, kHelp);
}
