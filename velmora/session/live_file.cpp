/*
 * Hooks into the machine's polls and waits and flushes the file when its deadline is due.
 */
#include "velmora/session/live_file.h"

#include "platform/machine/machine.h"

namespace velmora {

LiveFile::LiveFile(pc::Machine& machine, pc::TextFile& file) : machine_(machine), file_(file) {
  machine_.AddSource(this);
}

LiveFile::~LiveFile() { machine_.RemoveSource(this); }

void LiveFile::Gather(pc::Machine& machine) {
  // The file may have been flushed elsewhere, as MiniTerminal does with the session log, so the
  // deadline also ends here.
  if (!file_.HasUnwritten()) return deadline_.Done();
  if (deadline_.DueAtPoll(machine.Now())) Flush();
}

void LiveFile::BeforeWait(pc::Machine& machine, pc::Ms until) {
  if (!file_.HasUnwritten()) return deadline_.Done();
  if (deadline_.DueBeforeWait(machine.Now(), until)) Flush();
}

void LiveFile::Flush() {
  file_.Flush();
  deadline_.Done();
}

}  // namespace velmora
