#pragma once
// When output gathered in a buffer goes to its host file: within a frame of the first poll point
// that found it waiting, and no more often than that while a stream of it runs. It is held until
// a wait would carry it to the end of its frame (or a poll point finds the frame over) and goes
// out then, so a program woken once a frame writes once a frame, and one that waits longer
// writes before it waits.
#include <optional>

#include "platform/types/units.h"

namespace pc {

// The frame of streams: received bytes are handed over, and buffered output written, at most
// this often while they stream.
inline constexpr Ms kFrameMs = 16;

class FrameDeadline {
public:
  // At a poll point, with output waiting: true when it must go out now.
  bool DueAtPoll(Ms now) { return now >= Since(now) + kFrameMs; }
  // Before a wait until `until`, with output waiting: true when it must go out before it.
  bool DueBeforeWait(Ms now, Ms until) { return until >= Since(now) + kFrameMs; }
  // The output went out, or none is waiting.
  void Done() { since_.reset(); }

private:
  Ms Since(Ms now) {
    if (!since_) since_ = now;
    return *since_;
  }

  std::optional<Ms> since_;  // the poll point that first found output waiting
};

}  // namespace pc
