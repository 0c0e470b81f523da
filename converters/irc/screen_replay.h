#pragma once
// The replay: the bytes of a log piece go through the received-text escape filter onto the ANSI
// console, as Velmora showed them, and the capture (area_capture.h, where its rules are) writes
// every line that leaves the conversation area.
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

  void Feed(std::string_view bytes) { textfilter::FilterReceivedText(filter_, bytes, kReplayFilter, *this); }
  // At the end: writes out what is still in the conversation area.
  void FinalFlush();

  void Show(std::string_view bytes) override;

private:
  pc::Machine& machine_;
  textfilter::FilterState filter_;
  AreaCapture capture_;
};

}  // namespace sivoirc
