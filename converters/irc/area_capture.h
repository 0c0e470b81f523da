#pragma once
// How SivoIRC finds the conversation in a replayed session: the rules of the capture.
//
// The area. The conversation area is the scrolling region the stream last set; rows 1 to 22 until
// it sets one. A region of the whole screen (ESC[r, ESC[1;25r) gives the screen back but keeps the
// area, since clients set their region around each scroll and reset it afterwards. A client that
// has no scrolling regions scrolls rows t..b by a delete line at row t followed by an insert line
// further down; such a pair makes rows t..b the area.
//
// Leaving at the top. Every row that the console moves out of the area at its top is written when
// it goes, once, in order: a line feed or a wrap at the region's bottom, delete line, scroll up
// (ESC[nS), a whole-screen scroll, several rows at once, and the rows a delete-and-insert pair
// scrolls away. Rows that leave at the bottom (insert line, scroll down, reverse index) are not
// new text and are not written; rows outside the area (the client's bars) never are.
//
// Repaints. A client that repaints its area instead of scrolling leaves no scroll to see. The
// capture keeps a copy of the area as it was after the last scroll or comparison; when the cursor
// leaves the area, before every scroll and at the end of the input, it compares the area with the
// copy. Rows equal at the top and at the bottom of both stand still (bars inside the area).
// Between them it takes the largest upward shift k under which every row now equals the row k
// below it in the copy (at least one of them not blank), and writes the k rows that the shift
// pushed out of the copy's top; rows with text that stood still at its edges are taken for bars
// and left out of the area from then on. An unchanged area, or one that matches under no shift
// (new text in empty rows, a cleared or another window), writes nothing.
//
// Where this is fed: ScreenReplay (screen_replay.h) shows the filtered bytes on the ANSI console,
// which tells the capture of every scroll and region (pc::ScrollObserver), and hands it the cursor
// row after every piece it shows.
//
// At the end of the input, after the last comparison, the area's rows are written from top to
// bottom and blanked. A line is one screen row, 80 characters at most, trailing blanks removed;
// blank rows are not written. Only characters count: a row repainted in other colours is the same.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/console/ansi_console.h"

namespace pc {
class Machine;
}

namespace sivoirc {

class AreaCapture final : public pc::ScrollObserver {
public:
  using LineSink = std::function<void(std::string_view line)>;

  // With no sink nothing is written, but the screen is the same.
  AreaCapture(pc::Machine& machine, LineSink out);

  // Where the cursor is after a piece of the stream; a cursor that left the area starts a
  // comparison.
  void CursorAt(int row0);
  // End of the input: the last comparison, then what is left in the area.
  void Finish();

  void BeforeScroll(int top, int bottom, int n) override;
  void AfterScroll() override;
  void RegionSet(int top, int bottom) override;

private:
  // A screen row as video memory holds it: character and attribute of each of its 80 cells.
  static constexpr std::size_t kRowBytes = 160;
  using Rows = std::vector<std::uint8_t>;

  bool InArea(int row0) const { return row0 >= areaTop_ && row0 <= areaBottom_; }
  const std::uint8_t* ScreenRow(int row0) const;
  const std::uint8_t* AreaBytes() const;
  void ReadArea(Rows& into) const;
  // Writes a row's characters (trailing blanks removed, a blank row not at all).
  void Write(const std::uint8_t* row);
  void SetArea(int top, int bottom);
  // Compares the area with the copy, writes what a repaint pushed out, and takes a new copy.
  void Compare();
  void WriteShiftedOut();

  pc::Machine& machine_;
  LineSink out_;
  int areaTop_;
  int areaBottom_;
  Rows copy_;  // the area after the last scroll or comparison
  Rows now_;   // the area read for a comparison
  bool cursorInside_ = true;
  // Rows a delete line took from inside the area below its top, while no region was set: written
  // when an insert line further down shows the pair as a scroll.
  Rows deleted_;
  int deletedRow_ = -1;
};

}  // namespace sivoirc
