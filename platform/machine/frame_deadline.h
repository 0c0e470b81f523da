#pragma once
// When output gathered in a buffer goes to its host file: within a frame of the first poll point
// that found it waiting, and no more often than that while a stream of it runs. It is held until
// a wait would carry it to the end of its frame (or a poll point finds the frame over) and goes
// out then, so a program woken once a frame writes once a frame, and one that waits longer
// writes before it waits.
#include <optional>

#include "platform/types/units.h"

namespace pc {

// Frame period: the display is drawn, and a stream of received bytes handed over, at most this often.
inline constexpr Ms kFrameMs = 16;

class FrameDeadline {
public:
  // At a poll point: true when output that is waiting must go out now.
  bool DueAtPoll(Ms now, bool waiting) {
    if (!Note(now, waiting)) return false;
    return now >= *since_ + kFrameMs;
  }
  // Before a wait until `until`: true when output that is waiting must go out before it.
  bool DueBeforeWait(Ms now, Ms until, bool waiting) {
    if (!Note(now, waiting)) return false;
    return until >= *since_ + kFrameMs;
  }
  // The output went out (or there is none any more).
  void Done() { since_.reset(); }

private:
  bool Note(Ms now, bool waiting) {
    if (!waiting) {
      since_.reset();
      return false;
    }
    if (!since_) since_ = now;
    return true;
  }

  std::optional<Ms> since_;  // the poll point that first found output waiting
};

}  // namespace pc
