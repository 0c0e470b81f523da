#include "platform/host/program_main.h"
#include "viewer/sivo.h"

// Sivo scrolls by pixels: an unset PC_DISPLAY means the window where a display server is reachable.
int main(int argc, char** argv) {
  return pc::RunProgram(argc, argv, sivo::RunSivo, pc::HostOptions{"Sivo", true});
}
