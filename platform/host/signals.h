#pragma once
// SIGINT, SIGTERM and SIGHUP do not kill the process: they are noted, and the next poll point ends
// the program through the exit chain, so files are closed, DTR drops and the terminal is restored.
namespace pc::host {

void InstallTerminationSignals();
// The signal number that arrived since the last call, or 0.
int TakePendingSignal();

}  // namespace pc::host
