#pragma once
// How the machine learns that the user asked the program to end (a termination signal on the
// host). The host installs one; a machine without one never ends that way.
namespace pc {

class TerminationNotice {
public:
  virtual ~TerminationNotice() = default;
  // The signal number that arrived since the last call, or 0.
  virtual int Take() = 0;
  // True while a signal is noted and not taken yet.
  virtual bool Pending() const = 0;
  // Becomes readable when a signal arrives, for the waits to block on; -1 for none.
  virtual int WakeFd() const = 0;
};

}  // namespace pc
