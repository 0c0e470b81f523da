#include "converters/irc/area_capture.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/console/screen_cells.h"
#include "platform/machine/machine.h"

namespace sivoirc {

namespace {

constexpr int kDefaultTop = 0;
constexpr int kDefaultBottom = 21;  // rows 1 to 22
constexpr int kLastRow = pc::kScreenRows - 1;
constexpr std::size_t kCells = pc::kScreenColumns;

}  // namespace

AreaCapture::AreaCapture(pc::Machine& machine, LineSink out)
    : machine_(machine), out_(std::move(out)), areaTop_(kDefaultTop), areaBottom_(kDefaultBottom) {
  static_assert(kRowBytes == kCells * 2 && kRows == pc::kScreenRows);
  ReadScreen(copy_);
  cursorInside_ = InArea(machine_.CursorRow0());
}

// A row of the console's window; a plane that runs past the end of video memory reads as blank.
const std::uint8_t* AreaCapture::ScreenRow(int row0) const {
  static const std::array<std::uint8_t, kRowBytes> kBlankRow = [] {
    std::array<std::uint8_t, kRowBytes> row{};
    for (std::size_t c = 0; c < kRowBytes; c += 2) row[c] = ' ';
    return row;
  }();
  const std::uint8_t* row = machine_.screen.Span(0, row0, pc::kScreenColumns);
  return row != nullptr ? row : kBlankRow.data();
}

void AreaCapture::ReadScreen(Rows& into) const {
  into.resize(kRows * kRowBytes);
  const std::uint8_t* all = machine_.screen.Plane().columns == pc::kScreenColumns
                                ? machine_.screen.Span(0, 0, pc::kScreenColumns * kRows)
                                : nullptr;
  if (all != nullptr) {
    std::memcpy(into.data(), all, into.size());
    return;
  }
  for (int r = 0; r < kRows; ++r) std::memcpy(into.data() + static_cast<std::size_t>(r) * kRowBytes, ScreenRow(r), kRowBytes);
}

std::string_view AreaCapture::Text(const std::uint8_t* row, char (&buffer)[80]) const {
  std::size_t length = 0;
  for (int c = columns_.left; c <= columns_.right; ++c) {
    char ch = static_cast<char>(row[c * 2]);
    buffer[c - columns_.left] = ch;
    if (ch != ' ') length = static_cast<std::size_t>(c - columns_.left + 1);
  }
  return {buffer, length};
}

// Rows compare by their characters only; equal bytes are the quick answer.
bool AreaCapture::SameText(const std::uint8_t* a, const std::uint8_t* b) const {
  const std::size_t from = static_cast<std::size_t>(columns_.left) * 2;
  const std::size_t to = static_cast<std::size_t>(columns_.right + 1) * 2;
  if (std::memcmp(a + from, b + from, to - from) == 0) return true;
  for (std::size_t c = from; c < to; c += 2)
    if (a[c] != b[c]) return false;
  return true;
}

bool AreaCapture::Blank(const std::uint8_t* row) const {
  for (int c = columns_.left; c <= columns_.right; ++c)
    if (row[c * 2] != ' ') return false;
  return true;
}

void AreaCapture::Write(const std::uint8_t* row, RowState& state) {
  char buffer[80];
  std::string_view text = Text(row, buffer);
  if (text.empty()) return;
  std::uint64_t hash = LineHistory::Hash(text) | 1;  // never 0, which means none
  if (hash == state.written || (state.bar && hash == state.barText)) return;
  state.written = hash;
  history_.Add(hash);
  if (out_) out_(text);
}

// A new area: the conversation rows of the old one are written first, in order, since the rows
// it leaves out will show other text; rows that join it may show text written before.
void AreaCapture::SetArea(int top, int bottom, bool fromRegion) {
  bool leavesRows = top > areaTop_ || bottom < areaBottom_;
  for (int r = areaTop_; r <= areaBottom_ && leavesRows; ++r)
    if (states_[r].conversation) Write(ScreenRow(r), states_[r]);
  const int oldTop = areaTop_, oldBottom = areaBottom_;
  areaTop_ = top;
  areaBottom_ = bottom;
  areaFromRegion_ = fromRegion;
  columns_ = Columns{};
  ReadScreen(copy_);
  if (top < oldTop) Recognize(copy_, static_cast<std::size_t>(top), static_cast<std::size_t>(std::min(oldTop, bottom + 1)));
  if (bottom > oldBottom) Recognize(copy_, static_cast<std::size_t>(std::max(oldBottom + 1, top)), static_cast<std::size_t>(bottom) + 1);
  for (int r = top; r <= bottom && fromRegion; ++r) states_[r].conversation = true;
  cursorInside_ = InArea(machine_.CursorRow0());
}

void AreaCapture::CursorAt(int row0) {
  if (cursorInside_ && !InArea(row0)) Compare();
  cursorInside_ = InArea(row0);
}

bool AreaCapture::AreaChanged() const {
  const int rows = areaBottom_ - areaTop_ + 1;
  const std::uint8_t* area = machine_.screen.Plane().columns == pc::kScreenColumns
                                 ? machine_.screen.Span(0, areaTop_, pc::kScreenColumns * rows)
                                 : nullptr;
  return area == nullptr ||
         std::memcmp(area, RowOf(copy_, static_cast<std::size_t>(areaTop_)), static_cast<std::size_t>(rows) * kRowBytes) != 0;
}

// Rows [top, bottom) of the area are those between the rows that stood still at its edges.
void AreaCapture::ChangedRows(std::size_t& top, std::size_t& bottom) const {
  top = static_cast<std::size_t>(areaTop_);
  bottom = static_cast<std::size_t>(areaBottom_) + 1;
  while (top < bottom && SameText(RowOf(copy_, top), RowOf(now_, top))) ++top;
  while (bottom > top && SameText(RowOf(copy_, bottom - 1), RowOf(now_, bottom - 1))) --bottom;
}

// After a scroll the client redraws its panels where they were: more rows changed than the scroll
// freed. They are found against the screen before the scroll.
bool AreaCapture::PanelsAfterScroll(std::size_t top, std::size_t bottom) {
  const bool allColumns = columns_.left == 0 && columns_.right == pc::kScreenColumns - 1;
  if (scrolled_ == 0 || !allColumns || bottom - top <= scrolled_) return false;
  const std::size_t areaEnd = static_cast<std::size_t>(areaBottom_) + 1;
  auto text = FindPanels({beforeScroll_.data(), now_.data()}, static_cast<std::size_t>(areaTop_), areaEnd, scrolled_);
  if (text) columns_ = *text;
  return text.has_value();
}

// The shift of a repaint, in the area's columns or else between panels it shows; 0 for none.
std::size_t AreaCapture::RepaintShift(std::size_t top, std::size_t bottom) {
  std::size_t k = FindShift(top, bottom);
  for (std::size_t shift = bottom - top - 1; k == 0 && bottom - top > 1 && shift >= 1; --shift) {
    if (auto text = FindPanels({copy_.data(), now_.data()}, top, bottom, shift)) {
      columns_ = *text;
      k = shift;
    }
  }
  return k;
}

void AreaCapture::Compare() {
  if (!AreaChanged()) return;
  ReadScreen(now_);
  std::size_t top = 0, bottom = 0;
  ChangedRows(top, bottom);
  if (PanelsAfterScroll(top, bottom)) ChangedRows(top, bottom);
  scrolled_ = 0;
  if (bottom > top) {  // not only colours changed
    if (std::size_t k = RepaintShift(top, bottom); k > 0) {
      Shifted(top, bottom, k);
    } else {
      OtherText(top, bottom);
    }
  }
  copy_.swap(now_);
}

// The largest k under which rows [top, bottom) now are the rows k below them before, one of them
// with text; 0 when there is none. Blank rows at the end of the copy match anything: new text
// fills them.
std::size_t AreaCapture::FindShift(std::size_t top, std::size_t bottom) const {
  std::size_t end = bottom;  // one past the copy's last row with text
  while (end > top && Blank(RowOf(copy_, end - 1))) --end;
  for (std::size_t k = end - top - 1; end - top > 1 && k >= 1; --k) {
    bool matches = true, anyText = false;
    for (std::size_t i = top; i + k < end && matches; ++i) {
      matches = SameText(RowOf(now_, i), RowOf(copy_, i + k));
      anyText = anyText || !Blank(RowOf(now_, i));
    }
    if (matches && anyText) return k;
  }
  return 0;
}

void AreaCapture::Shifted(std::size_t top, std::size_t bottom, std::size_t k) {
  for (std::size_t i = top; i < top + k; ++i) Write(RowOf(copy_, i), states_[i]);
  std::move(states_.begin() + static_cast<long>(top + k), states_.begin() + static_cast<long>(bottom),
            states_.begin() + static_cast<long>(top));
  std::fill(states_.begin() + static_cast<long>(bottom - k), states_.begin() + static_cast<long>(bottom), RowState{});
  for (std::size_t i = top; i < bottom; ++i) states_[i].conversation = true;
  // Rows with text that stood still at the edges are bars: the area shrinks to leave them out.
  while (static_cast<std::size_t>(areaTop_) < top && !Blank(RowOf(now_, static_cast<std::size_t>(areaTop_)))) ++areaTop_;
  while (static_cast<std::size_t>(areaBottom_) >= bottom && !Blank(RowOf(now_, static_cast<std::size_t>(areaBottom_)))) --areaBottom_;
  if (!areaFromRegion_ && bottom == static_cast<std::size_t>(areaBottom_) + 1) GrowDown(k);
}

// Rows below the area whose text moved up into it with the shift are text rows too; a repaint
// looked at before it reached such a row shows the row's old text among the last k of the area.
void AreaCapture::GrowDown(std::size_t k) {
  for (std::size_t r = static_cast<std::size_t>(areaBottom_) + 1; r <= kLastRow; ++r) {
    const bool movedUp = !Blank(RowOf(copy_, r)) && SameText(RowOf(now_, r - k), RowOf(copy_, r));
    bool stale = false;  // still showing a line that moved up from it: not a line of its own
    for (std::size_t j = 1; j <= k && !movedUp && !stale; ++j)
      stale = !Blank(RowOf(now_, r)) && SameText(RowOf(now_, r - j), RowOf(now_, r));
    if (!movedUp && !stale) return;
    areaBottom_ = static_cast<int>(r);
    char buffer[80];
    states_[r] = RowState{.conversation = true, .written = stale ? LineHistory::Hash(Text(RowOf(now_, r), buffer)) | 1 : 0};
  }
}

void AreaCapture::OtherText(std::size_t top, std::size_t bottom) {
  bool replaced = false;  // text, not only empty rows, gave way
  for (std::size_t i = top; i < bottom && !replaced; ++i) replaced = states_[i].conversation && !Blank(RowOf(copy_, i));
  // All the conversation on screen was read before the text that now replaces part of it.
  for (int r = areaTop_; r <= areaBottom_ && replaced; ++r)
    if (states_[r].conversation) Write(RowOf(copy_, static_cast<std::size_t>(r)), states_[r]);
  // What a repaint shows over other text is conversation again only where it is text that was
  // written; new text in empty rows of the conversation is conversation.
  for (std::size_t i = top; i < bottom; ++i) states_[i] = RowState{.conversation = !replaced && states_[i].conversation};
  Recognize(now_, top, bottom);
}

// Rows of the area that show, in a run of at least two, lines written one after the other are
// the text that was written; those in [top, bottom) are marked so. A single row that equals a
// line written before is not enough: short lines repeat.
void AreaCapture::Recognize(const Rows& screen, std::size_t top, std::size_t bottom) {
  std::array<std::uint64_t, kRows> hashes{};
  std::size_t runStart = 0, runLength = 0;
  auto endRun = [&] {
    for (std::size_t r = runStart; runLength >= 2 && r < runStart + runLength; ++r)
      if (r >= top && r < bottom && hashes[r] != 0) states_[r] = RowState{.conversation = true, .written = hashes[r]};
    runLength = 0;
  };
  // A run through a row of [top, bottom) needs at most the text rows next to them.
  std::size_t from = top, to = bottom;  // rows [from, to) are looked at
  const std::size_t areaTop = static_cast<std::size_t>(areaTop_), areaEnd = static_cast<std::size_t>(areaBottom_) + 1;
  while (from > areaTop && Blank(RowOf(screen, from - 1))) --from;
  if (from > areaTop) --from;
  while (to < areaEnd && Blank(RowOf(screen, to))) ++to;
  if (to < areaEnd) ++to;
  long age = -1;  // where the line of the text row above is in the history
  for (std::size_t r = from; r < to; ++r) {
    char buffer[80];
    std::string_view text = Text(RowOf(screen, r), buffer);
    if (text.empty()) continue;  // blank rows are not written, so they do not break a run
    hashes[r] = LineHistory::Hash(text) | 1;
    const bool continues = age > 0 && history_.At(age - 1, hashes[r]);
    if (!continues) endRun();
    age = continues ? age - 1 : history_.Find(hashes[r]);
    if (age < 0) continue;
    if (runLength == 0) runStart = r;
    runLength = r - runStart + 1;
  }
  endRun();
}

// The states move with the rows a scroll moves; rows a whole-screen scroll brings into the area
// from a bar outside it stay bars.
void AreaCapture::MoveStates(int top, int bottom, int n) {
  const bool wholeScreen = top == 0 && bottom == kLastRow;
  if (n > 0) {
    for (int r = top; r + n <= bottom; ++r) {
      const RowState from = states_[r + n];
      states_[r] = from;
      if (wholeScreen && InArea(r) && !InArea(r + n) && !from.conversation && !Blank(ScreenRow(r + n))) {
        char buffer[80];
        states_[r].bar = true;
        states_[r].barText = LineHistory::Hash(Text(ScreenRow(r + n), buffer)) | 1;
      }
    }
    std::fill(states_.begin() + std::max(top, bottom - n + 1), states_.begin() + bottom + 1, RowState{});
  } else {
    for (int r = bottom; r + n >= top; --r) states_[r] = states_[r + n];
    std::fill(states_.begin() + top, states_.begin() + std::min(bottom + 1, top - n), RowState{});
  }
  for (int r = std::max(top, areaTop_); r <= std::min(bottom, areaBottom_); ++r) states_[r].conversation = true;
}

void AreaCapture::BeforeScroll(int top, int bottom, int n) {
  Compare();
  bool noRegion = machine_.ansi.regionTop() == 0 && machine_.ansi.regionBottom() == kLastRow;
  // A client that is still scrolling its text takes back what a whole-screen scroll moved.
  if (top != 0 || bottom != kLastRow)
    for (RowState& state : states_) state.bar = false;
  if (n < 0) {
    // An insert line below a delete line of a client without regions: the pair scrolled
    // rows deletedRow_ .. top - n - 1; below a scroll of everything from the area's top, rows
    // from that top.
    MoveStates(top, bottom, n);
    if (!deleted_.empty() && top > deletedRow_) {
      for (std::size_t i = 0; i < deletedStates_.size(); ++i) Write(RowOf(deleted_, i), deletedStates_[i]);
      SetArea(deletedRow_, std::min(top - n - 1, kLastRow), false);
    } else if (scrolledFromTop_ && top > areaTop_ && std::min(top - n - 1, kLastRow) != areaBottom_) {
      SetArea(areaTop_, std::min(top - n - 1, kLastRow), false);
    }
    deleted_.clear();
    deletedStates_.clear();
    scrolledFromTop_ = false;
    return;
  }
  deleted_.clear();
  deletedStates_.clear();
  scrolledFromTop_ = noRegion && top <= areaTop_ && bottom == kLastRow;
  if (top <= areaTop_ && areaTop_ <= bottom) {
    int last = std::min({areaTop_ + n - 1, bottom, areaBottom_});
    for (int r = areaTop_; r <= last; ++r) Write(ScreenRow(r), states_[r]);
    if (bottom >= areaBottom_) {
      scrolled_ = static_cast<std::size_t>(n);
      beforeScroll_.swap(copy_);
    }
  } else if (noRegion && top > areaTop_ && top <= areaBottom_) {
    deletedRow_ = top;
    for (int r = top; r < top + n; ++r) {
      deleted_.insert(deleted_.end(), ScreenRow(r), ScreenRow(r) + kRowBytes);
      deletedStates_.push_back(states_[r]);
    }
  }
  MoveStates(top, bottom, n);
}

void AreaCapture::AfterScroll() { ReadScreen(copy_); }

void AreaCapture::RegionSet(int top, int bottom) {
  deleted_.clear();
  deletedStates_.clear();
  if (top == 0 && bottom == kLastRow) return;
  if (top == areaTop_ && bottom == areaBottom_) {
    if (!areaFromRegion_) {
      areaFromRegion_ = true;
      for (int r = top; r <= bottom; ++r) states_[r].conversation = true;
    }
    return;
  }
  Compare();
  SetArea(top, bottom, true);
}

void AreaCapture::Finish() {
  Compare();
  for (int r = areaTop_; r <= areaBottom_; ++r) Write(RowOf(copy_, static_cast<std::size_t>(r)), states_[r]);
  std::uint8_t attr = machine_.console.textAttr();
  for (int r = areaTop_; r <= areaBottom_; ++r) pc::cells::Fill(machine_.screen, r, 0, pc::kScreenColumns - 1, attr);
  ReadScreen(copy_);
}

}  // namespace sivoirc
