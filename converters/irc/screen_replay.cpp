#include "converters/irc/screen_replay.h"

#include <algorithm>

#include "platform/machine/machine.h"
#include "platform/types/cp437.h"

namespace sivoirc {

ScreenReplay::ScreenReplay(pc::Machine& machine, LineSink out) : machine_(machine), capture_(machine, std::move(out)) {
  machine_.ansi.SetObserver(&capture_);
}

ScreenReplay::~ScreenReplay() { machine_.ansi.SetObserver(nullptr); }

// The cursor is looked at after control sequences only: the filter cuts text runs where the
// blocks of the input end, so after text it would be looked at in places that depend on them.
void ScreenReplay::Show(std::string_view bytes) {
  machine_.ansi.Write(bytes);
  if (bytes.front() == '\x1b') capture_.CursorAt(machine_.CursorRow0());
}

void ScreenReplay::Feed(std::string_view bytes) {
  if (charsetChosen_) {
    Replay(bytes);
    return;
  }
  if (held_.empty()) {
    auto high = std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<std::uint8_t>(c) >= 0x80; });
    std::size_t ascii = static_cast<std::size_t>(high - bytes.begin());
    Replay(bytes.substr(0, ascii));
    bytes.remove_prefix(ascii);
    if (bytes.empty()) return;
  }
  held_.append(bytes.substr(0, std::min<std::size_t>(bytes.size(), 4)));
  bytes.remove_prefix(std::min<std::size_t>(bytes.size(), 4));
  ChooseCharacterSet(false);
  // Without a choice, held_ has fewer than four bytes, so it took all of the input and nothing is
  // dropped here.
  if (charsetChosen_) Replay(bytes);
}

void ScreenReplay::ChooseCharacterSet(bool atEnd) {
  auto lead = static_cast<std::uint8_t>(held_[0]);
  // A lone 0xC3 needs 2 bytes and waits; 0xA4 after it selects UTF-8, while at the end of input it
  // is replayed as CP437.
  std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 1;
  if (held_.size() < length && !atEnd) return;
  bool utf8 = length > 1 && held_.size() >= length && pc::IsUtf8WithNonAscii(std::string_view(held_).substr(0, length));
  machine_.ansi.SetUtf8(utf8);
  charsetChosen_ = true;
  std::string held;
  held.swap(held_);
  Replay(held);
}

void ScreenReplay::FinalFlush() {
  if (!held_.empty()) ChooseCharacterSet(true);
  capture_.Finish();
}

}  // namespace sivoirc
