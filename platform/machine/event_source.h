#pragma once
// Something outside the program that can make things happen while it waits: the terminal, a key
// script, a serial line, a device with its own timing. The machine polls every source at each poll
// point and, while waiting, blocks on their descriptors until the earliest time one is due.
#include <optional>

#include "platform/types/units.h"

namespace pc {

class Machine;

class EventSource {
public:
  virtual ~EventSource() = default;
  // Takes what the host has ready now (non-blocking) and acts on the machine: queue keys, fill a
  // UART's receive register, raise an interrupt line.
  virtual void Gather(Machine& machine) = 0;
  // A descriptor that becomes readable when the source has something; -1 for none.
  virtual int WaitFd() const { return -1; }
  // The next moment at which Gather would do something without a descriptor waking it.
  virtual std::optional<Ms> NextDue(Ms now) const { (void)now; return std::nullopt; }
  // The same to the nanosecond, for a source whose moments fall between milliseconds.
  virtual std::optional<Ns> NextDueNs(Ns now) const {
    auto due = NextDue(MsFromNs(now));
    return due ? std::optional<Ns>(NsFromMs(*due)) : std::nullopt;
  }
  // The machine is about to wait until `until` (nothing is due before it): the last chance to
  // put out what must not wait that long.
  virtual void BeforeWait(Machine& machine, Ms until) { (void)machine; (void)until; }
};

}  // namespace pc
