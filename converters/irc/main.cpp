#include "converters/irc/sivoirc.h"
#include "platform/host/program_main.h"

int main(int argc, char** argv) { return pc::RunProgram(argc, argv, sivoirc::RunSivoIrc); }
