#include "converters/mail/quernel.h"
#include "platform/host/start/program_main.h"

namespace {
constexpr pc::host::ProgramHelp kHelp{"quernel",
                                "Usage: quernel FOLDER [OUTFILE]\n"
                                "Converts an mbox mail folder into Velmora's per-name log form, a line of\n"
                                "80 dashes in front of every letter and CR LF line ends, into OUTFILE\n"
                                "(overwritten without asking) or to standard output.\n"
                                "Messages are German. Exit codes: 0 done (also for a missing folder),\n"
                                "1 failed. See quernel(1).\n"};
}  // namespace

int main(int argc, char** argv) { return pc::host::RunProgram(argc, argv, quernel::RunQuernel, {}, kHelp); }
