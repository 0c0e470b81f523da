#pragma once
// The replay: the bytes of a log piece go through the received-text escape filter onto the ANSI
// console, as Velmora showed them, and the capture (area_capture.h, where its rules are) writes
// every line that leaves the conversation area.
//
// A piece is CP437, as the DOS user's terminal, unless its first byte above 127 begins a
// well-formed UTF-8 sequence: then the far end wrote UTF-8 and the console shows its characters
// as their CP437 glyphs. Bytes from that first one on wait until the choice can be made, so that
// it is the same however the piece is cut into blocks.
#include <string>
#include <string_view>

#include "converters/irc/area_capture.h"
#include "textfilter/received_filter.h"

namespace pc {
class Machine;
}

namespace sivoirc {

// The filter as the log cleaner has always used it.
inline constexpr textfilter::FilterOptions kReplayFilter{.cutAtFirstBracket = true};

class ScreenReplay final : public textfilter::FilterSink {
public:
  using LineSink = AreaCapture::LineSink;

  // With no sink the replay only draws.
  ScreenReplay(pc::Machine& machine, LineSink out);
  ~ScreenReplay();
  ScreenReplay(const ScreenReplay&) = delete;
  ScreenReplay& operator=(const ScreenReplay&) = delete;

  void Feed(std::string_view bytes);
  // At the end: writes out what is still in the conversation area.
  void FinalFlush();

  void Show(std::string_view bytes) override;

private:
  void Replay(std::string_view bytes) { textfilter::FilterReceivedText(filter_, bytes, kReplayFilter, *this); }
  // Chooses the character set once the held bytes show it (or at the end); replays them.
  void ChooseCharacterSet(bool atEnd);

  pc::Machine& machine_;
  bool charsetChosen_ = false;
  std::string held_;  // bytes from the first one above 127 on, before the choice
  textfilter::FilterState filter_;
  AreaCapture capture_;
};

}  // namespace sivoirc
