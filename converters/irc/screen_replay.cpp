#include "converters/irc/screen_replay.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace sivoirc {

void ScreenReplay::Show(std::string_view bytes) { machine_.ansi.Write(bytes); }

void ScreenReplay::RegionStep(int top) {
  top_ = std::clamp(top, 1, pc::kScreenColumns);
  CaptureStep();
}

void ScreenReplay::CaptureStep() {
  if (out_) {
    char row[pc::kScreenColumns];
    std::string_view top = machine_.console.TrimmedRowText(1, row);
    if (!top.empty()) out_(top);
  }
  pc::Console& console = machine_.console;
  int col = console.WhereX();
  int row = console.WhereY();
  console.GotoXY(1, 1);
  console.DeleteLine();
  console.GotoXY(top_, kRegionBottomRow);
  console.InsertLine();
  console.GotoXY(col, row);
}

void ScreenReplay::FinalFlush() {
  for (int i = 0; i < kFinalCaptures; ++i) CaptureStep();
}

}  // namespace sivoirc
