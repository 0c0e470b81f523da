#pragma once
// How SivoIRC finds the conversation in a replayed session: the rules of the capture.
//
// The area. The conversation area is a rectangle: rows and columns. Its rows are the scrolling
// region the stream last set; rows 1 to 22 until it sets one. A region of the whole screen (ESC[r,
// ESC[1;25r) gives the screen back but keeps the area, since clients set their region around each
// scroll and reset it afterwards. A client that has no scrolling regions scrolls rows t..b by a
// delete line at row t followed by an insert line further down; such a pair makes rows t..b the
// area. A delete line at the area's top or a scroll of the whole screen followed by an insert line
// at row b+1 makes b the area's bottom (a client whose text rows reach below row 22). While no
// region was set, a row below the area whose text a repaint moved up into it joins the area too.
// Its columns are all 80 until panels are found (below); a new area gives all 80 back.
//
// Leaving at the top. Every row that the console moves out of the area at its top is written when
// it goes, once, in order: a line feed or a wrap at the region's bottom, delete line, scroll up
// (ESC[nS), a whole-screen scroll, several rows at once, and the rows a delete-and-insert pair
// scrolls away. Rows that leave at the bottom (insert line, scroll down, reverse index) are not
// new text and are not written.
//
// Repaints. A client that repaints its area instead of scrolling leaves no scroll to see. The
// capture keeps a copy of the screen as it was after the last scroll or comparison; when the
// cursor leaves the area (looked at after each control sequence), before every scroll and at the
// end of the input, it compares the area with the copy, in the area's columns. Rows equal at the
// top and at the bottom of both stand still (bars inside the area). Between them it takes the
// largest upward shift k under which every row now equals the row k below it in the copy (at
// least one of them not blank; blank rows at the end of the copy match anything, new text fills
// them), and writes the k rows that the shift pushed out of the copy's top; rows with text that
// stood still at its edges are taken for bars and left out of the area from then on.
//
// Panels. When no shift matches in the area's columns, the capture looks for panels at its sides:
// for each shift k it sorts the columns into those that match the copy unshifted, those that match
// it shifted by k, both or neither. Going in from an edge across columns that match unshifted, the
// panel reaches to the innermost one that does not also match shifted (a nick list, a buffer
// list), and on across blank columns to a frame: a column that holds one unchanged vertical line
// ('|' or a box-drawing character) in every row. Columns that match both ways and lie further in
// stay text (a timestamp's first digit, a `<` column), and so do blank columns between a panel and
// the text. When the columns between the panels all match shifted and hold text, they become the
// area's columns (area_columns.h). A client that scrolls its region under a panel redraws the
// panel where it was: at the first comparison after such a scroll that finds more rows changed
// than the scroll freed, the same test runs against the screen before the scroll, shifted by the
// scroll's rows. Panels are left out of every comparison and out of what is written, so a panel
// whose content changes later does not matter; a panel that changes at every repaint is never
// found. Rows a scroll takes out before any panel was found are written whole.
//
// Other text. A comparison under which the area matches under no shift shows other text: a window
// switched or split, a repaint of another buffer. When rows of conversation gave way (rows that
// took part in a scroll or a shift, lie in a region the stream set, or were filled with new text
// while they were such rows), every conversation row of the area not written yet is written then,
// top to bottom, since the user read them before what replaces them; the rows that changed are no
// conversation then, unless they are known again. New text in empty rows writes nothing. A new
// region that leaves out rows of the old area writes the old area's conversation in the same way.
//
// Known again. Rows that a repaint or a new region shows are looked up in the history of written
// lines (line_history.h: the last 2048, which is where its bound is argued): rows that, in a run
// of two or more text rows, equal lines written one after the other are the text that was
// written; they are conversation and are not written again when they scroll out. So text that
// comes back (switching back, a repaint after a switch) is written once, in the order it first
// appeared. One such row alone is not enough, since short lines repeat.
//
// Bars. Rows outside the area are never written while they stay outside. A row that a scroll of
// the whole screen moves into the area from outside, where it stood as no conversation, is a bar:
// it is not written as long as its text is the one it brought (a shell's line feed after the
// client ended moves the status bar into the area). Any other scroll after that ends it: the
// client is still at work and moves its bars back.
//
// Where this is fed: ScreenReplay (screen_replay.h) shows the filtered bytes on the ANSI console,
// which tells the capture of every scroll and region (pc::ScrollObserver), and hands it the cursor
// row after every control sequence it shows.
//
// At the end of the input, after the last comparison, the area's rows not yet written are written
// from top to bottom and blanked. A line is the area's columns of one screen row, trailing blanks
// removed; blank rows are not written. Only characters count: a row repainted in other colours is
// the same.
#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "converters/irc/area_columns.h"
#include "converters/irc/line_history.h"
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
  static constexpr int kRows = 25;
  using Rows = std::vector<std::uint8_t>;  // the whole screen

  // What the capture knows of the text a screen row holds; it moves with the row.
  struct RowState {
    bool conversation = false;  // took part in a scroll or shift of the text, or lies in a region
    std::uint64_t written = 0;  // the hash of its text when that was written (0: none)
    bool bar = false;           // a bar a whole-screen scroll moved into the area
    std::uint64_t barText = 0;  // the text it brought
  };

  bool InArea(int row0) const { return row0 >= areaTop_ && row0 <= areaBottom_; }
  const std::uint8_t* ScreenRow(int row0) const;
  void ReadScreen(Rows& into) const;
  static const std::uint8_t* RowOf(const Rows& rows, std::size_t row0) { return rows.data() + row0 * kRowBytes; }
  // The area's columns of a row, trailing blanks removed.
  std::string_view Text(const std::uint8_t* row, char (&buffer)[80]) const;
  bool SameText(const std::uint8_t* a, const std::uint8_t* b) const;
  bool Blank(const std::uint8_t* row) const;
  // Writes a row's text unless it is written already, blank or a bar; it is written then.
  void Write(const std::uint8_t* row, RowState& state);
  void SetArea(int top, int bottom, bool fromRegion);
  // Compares the area with the copy, writes what a repaint pushed out or what other text
  // replaced, and takes a new copy.
  void Compare();
  bool AreaChanged() const;
  void ChangedRows(std::size_t& top, std::size_t& bottom) const;
  bool PanelsAfterScroll(std::size_t top, std::size_t bottom);
  std::size_t RepaintShift(std::size_t top, std::size_t bottom);
  std::size_t FindShift(std::size_t top, std::size_t bottom) const;
  void Shifted(std::size_t top, std::size_t bottom, std::size_t k);
  void GrowDown(std::size_t k);
  void OtherText(std::size_t top, std::size_t bottom);
  // Marks the rows now shown that continue or start a run of written lines as written.
  void Recognize(const Rows& screen, std::size_t top, std::size_t bottom);
  void MoveStates(int top, int bottom, int n);

  pc::Machine& machine_;
  LineSink out_;
  int areaTop_;
  int areaBottom_;
  bool areaFromRegion_ = false;
  Columns columns_;
  Rows copy_;  // the screen after the last scroll or comparison
  Rows now_;   // the screen read for a comparison
  std::array<RowState, kRows> states_{};
  LineHistory history_;
  bool cursorInside_ = true;
  // Rows a delete line took from inside the area below its top, while no region was set: written
  // when an insert line further down shows the pair as a scroll.
  Rows deleted_;
  std::vector<RowState> deletedStates_;
  int deletedRow_ = -1;
  bool scrolledFromTop_ = false;  // the last scroll, with no region, moved everything from the area's top
  // The screen before the last scroll and how far it moved the area's rows (0: no scroll since
  // the last comparison).
  Rows beforeScroll_;
  std::size_t scrolled_ = 0;
};

}  // namespace sivoirc
