#include "platform/host/program_main.h"
#include "viewer/sivo.h"

int main(int argc, char** argv) { return pc::RunProgram(argc, argv, sivo::RunSivo); }
