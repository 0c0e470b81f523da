#include "converters/irc/sivoirc.h"
#include "platform/host/start/program_main.h"

namespace {
constexpr pc::host::ProgramHelp kHelp{"sivoirc",
                                "Usage: sivoirc PIECE [OUTFILE]\n"
                                "Replays an IRC session cut out of VELMORA.LOG on an ANSI screen and writes\n"
                                "every line the IRC client scrolls away to OUTFILE as plain text (asking\n"
                                "before it overwrites one). Space pauses, Esc ends early.\n"
                                "Messages are German. Exit codes: 0 done, 1 failed.\n"
                                "See sivoirc(1).\n"};
}  // namespace

int main(int argc, char** argv) { return pc::host::RunProgram(argc, argv, sivoirc::RunSivoIrc, {}, kHelp); }
