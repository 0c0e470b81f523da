#pragma once
// The turn-over of a used send queue: base.AL2 goes, base.ALT becomes base.AL2, the queue becomes
// base.ALT, and a fresh base.SND holds the line "@@@".
#include <string_view>

#include "platform/types/str255.h"

namespace velmora {

// The size of a fresh queue: "@@@" and CR LF. A queue of this size is left as it is.
inline constexpr unsigned kFreshQueueSize = 5;

// Each step is checked before the next one runs, so that no rename can land on a file that is
// still there: on the first step that fails the files stay as they are then, the queue's lines
// are still in base.SND or already in base.ALT, and `failure` says what happened. True when done.
bool TurnQueueOver(std::string_view baseName, pc::Str255& failure);

}  // namespace velmora
