#pragma once
// The replay: the bytes of a log piece go through the received-text escape filter onto the ANSI
// console, and each time the IRC client sets its scrolling region (bottom 22, or 24 taken as 22)
// the screen's top row, about to scroll away, is copied out and rows 1 to 22 move up by one while
// the client's status and input lines below stay.
#include <functional>
#include <string_view>

#include "velmora/serial/received_filter.h"

namespace pc {
class Machine;
}

namespace sivoirc {

inline constexpr int kRegionBottomRow = 22;
inline constexpr int kFinalCaptures = 26;

class ScreenReplay final : public velmora::FilterSink {
public:
  // Takes each captured line (trailing blanks removed, never empty).
  using LineSink = std::function<void(std::string_view line)>;

  // With no sink the replay only draws.
  ScreenReplay(pc::Machine& machine, LineSink out) : machine_(machine), out_(std::move(out)) {}

  void Feed(std::string_view bytes) {
    velmora::FilterReceivedText(filter_.Fields(), bytes, velmora::FilterUse::SivoIrc, *this);
  }
  // The top row to the output (trailing blanks removed, blank rows not written), then the scroll.
  void CaptureStep();
  // At the end: writes out what is still on rows 1 to 22.
  void FinalFlush();

  void Show(std::string_view bytes) override;
  void RegionStep(int top) override;

private:
  pc::Machine& machine_;
  LineSink out_;
  velmora::EscapeFilterState filter_;
  // The top of the last scrolling region; the scroll puts its blank row in at this column of row
  // 22. Kept inside the screen so that every capture step scrolls.
  int top_ = 1;
};

}  // namespace sivoirc
