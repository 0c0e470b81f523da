#include "platform/host/program_main.h"
#include "velmora/interpreter/program_entry.h"

int main(int argc, char** argv) { return pc::RunProgram(argc, argv, velmora::ProgramEntry); }
