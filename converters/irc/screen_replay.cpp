#include "converters/irc/screen_replay.h"

#include "platform/machine/machine.h"

namespace sivoirc {

ScreenReplay::ScreenReplay(pc::Machine& machine, LineSink out) : machine_(machine), capture_(machine, std::move(out)) {
  machine_.ansi.SetObserver(&capture_);
}

ScreenReplay::~ScreenReplay() { machine_.ansi.SetObserver(nullptr); }

void ScreenReplay::Show(std::string_view bytes) {
  machine_.ansi.Write(bytes);
  capture_.CursorAt(machine_.CursorRow0());
}

void ScreenReplay::FinalFlush() { capture_.Finish(); }

}  // namespace sivoirc
