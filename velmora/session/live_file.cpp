#include "velmora/session/live_file.h"

#include "platform/machine/machine.h"

namespace velmora {

LiveFile::LiveFile(pc::Machine& machine, pc::TextFile& file) : machine_(machine), file_(file) {
  machine_.AddSource(this);
}

LiveFile::~LiveFile() { machine_.RemoveSource(this); }

void LiveFile::Gather(pc::Machine& machine) {
  if (deadline_.DueAtPoll(machine.Now(), file_.HasUnwritten())) {
    file_.Flush();
    deadline_.Done();
  }
}

void LiveFile::BeforeWait(pc::Machine& machine, pc::Ms until) {
  if (deadline_.DueBeforeWait(machine.Now(), until, file_.HasUnwritten())) {
    file_.Flush();
    deadline_.Done();
  }
}

}  // namespace velmora
