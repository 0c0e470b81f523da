#pragma once
// SIGINT, SIGTERM, SIGHUP and SIGQUIT do not kill the process: they are noted, and the next poll point ends
// the program through the exit chain, so files are closed, DTR drops and the terminal is restored.
#include "platform/machine/termination_notice.h"

namespace pc::host {

void InstallTerminationSignals();
// The signal number that arrived since the last call, or 0.
int TakePendingSignal();
// True while a signal is noted and not taken yet.
bool SignalPending();
// Becomes readable when a signal arrives (a descriptor for the waits to block on); -1 before
// InstallTerminationSignals.
int SignalWakeFd();

// The notice the machine polls: the functions above behind the core's interface.
TerminationNotice& TerminationSignals();

}  // namespace pc::host
