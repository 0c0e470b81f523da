/*
 * Turns changes on the emulated text screen into lines of conversation, handed to a sink as rows
 * leave the top of a tracked area. Two paths lead there: BeforeScroll reads departing rows
 * straight off the screen, and Compare finds repaints by matching the area against a saved copy.
 * Both share copy_, areaTop_ and areaBottom_, which must change together because the comparison
 * takes copy_ to be exactly as large as the area. BeforeScroll has to run while the rows are still
 * in place, AfterScroll once they have moved, and Finish after the last input.
 */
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

// Rows compare by their characters only; equal bytes are the quick answer.
bool SameText(const std::uint8_t* a, const std::uint8_t* b) {
  if (std::memcmp(a, b, kCells * 2) == 0) return true;
  for (std::size_t c = 0; c < kCells * 2; c += 2)
    if (a[c] != b[c]) return false;
  return true;
}

bool Blank(const std::uint8_t* row) {
  for (std::size_t c = 0; c < kCells * 2; c += 2)
    if (row[c] != ' ') return false;
  return true;
}

}  // namespace

AreaCapture::AreaCapture(pc::Machine& machine, LineSink out)
    : machine_(machine), out_(std::move(out)), areaTop_(kDefaultTop), areaBottom_(kDefaultBottom) {
  static_assert(kRowBytes == kCells * 2);
  ReadArea(copy_);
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

// The area's rows in one piece of video memory, when the plane is as wide as the window; null
// otherwise.
const std::uint8_t* AreaCapture::AreaBytes() const {
  // With a wider or narrower plane the window's rows are not back to back, so one span would mix
  // in other cells.
  if (machine_.screen.Plane().columns != pc::kScreenColumns) return nullptr;
  return machine_.screen.Span(0, areaTop_, pc::kScreenColumns * (areaBottom_ - areaTop_ + 1));
}

void AreaCapture::ReadArea(Rows& into) const {
  std::size_t size = static_cast<std::size_t>(areaBottom_ - areaTop_ + 1) * kRowBytes;
  if (const std::uint8_t* area = AreaBytes()) {
    into.assign(area, area + size);
    return;
  }
  into.resize(size);
  for (int r = areaTop_; r <= areaBottom_; ++r)
    std::memcpy(into.data() + static_cast<std::size_t>(r - areaTop_) * kRowBytes, ScreenRow(r), kRowBytes);
}

void AreaCapture::Write(const std::uint8_t* row) {
  if (!out_) return;
  char text[kCells];
  std::size_t length = 0;
  for (std::size_t c = 0; c < kCells; ++c) {
    text[c] = static_cast<char>(row[c * 2]);
    // One past the last non-blank so far: "ab c" padded to 80 cells gives 4, a blank row 0.
    if (text[c] != ' ') length = c + 1;
  }
  if (length > 0) out_(std::string_view(text, length));
}

void AreaCapture::SetArea(int top, int bottom) {
  areaTop_ = top;
  areaBottom_ = bottom;
  ReadArea(copy_);
  cursorInside_ = InArea(machine_.CursorRow0());
}

void AreaCapture::CursorAt(int row0) {
  if (cursorInside_ && !InArea(row0)) Compare();
  cursorInside_ = InArea(row0);
}

void AreaCapture::Compare() {
  const std::uint8_t* area = AreaBytes();
  // Attributes count here, so a mere colour change goes on to WriteShiftedOut, which then finds no
  // moved rows.
  if (area != nullptr && std::memcmp(area, copy_.data(), copy_.size()) == 0) return;
  ReadArea(now_);
  WriteShiftedOut();
  // WriteShiftedOut may have trimmed now_ along with the area's bounds, so the new copy still fits
  // them.
  copy_.swap(now_);
}

void AreaCapture::WriteShiftedOut() {
  const std::size_t height = copy_.size() / kRowBytes;
  auto was = [this](std::size_t i) { return copy_.data() + i * kRowBytes; };
  auto is = [this](std::size_t i) { return now_.data() + i * kRowBytes; };
  std::size_t top = 0;
  while (top < height && SameText(was(top), is(top))) ++top;
  std::size_t bottom = height;  // one past the last row that moved
  while (bottom > top && SameText(was(bottom - 1), is(bottom - 1))) --bottom;
  const std::size_t span = bottom - top;  // 0 when nothing but colours changed
  // Testing span > 1 first keeps the wrapped k of an empty span from being used. If messages 1-22
  // become 4-25, k = 3 is the first match: 19 rows agree and the old rows 0 to 2 are written.
  for (std::size_t k = span - 1; span > 1 && k >= 1; --k) {
    bool matches = true, anyText = false;
    for (std::size_t i = top; i + k < bottom && matches; ++i) {
      matches = SameText(is(i), was(i + k));
      anyText = anyText || !Blank(is(i));
    }
    // Without anyText, blank rows matching blank rows would pass for a shift.
    if (matches && anyText) {
      for (std::size_t i = top; i < top + k; ++i) Write(was(i));
      // Rows with text that stood still at the edges are bars: the area shrinks to leave them out.
      std::size_t barsAbove = 0, barsBelow = 0;
      while (barsAbove < top && !Blank(is(barsAbove))) ++barsAbove;
      while (barsBelow < height - bottom && !Blank(is(height - 1 - barsBelow))) ++barsBelow;
      areaTop_ += static_cast<int>(barsAbove);
      areaBottom_ -= static_cast<int>(barsBelow);
      now_.erase(now_.end() - static_cast<long>(barsBelow * kRowBytes), now_.end());
      now_.erase(now_.begin(), now_.begin() + static_cast<long>(barsAbove * kRowBytes));
      return;
    }
  }
}

void AreaCapture::BeforeScroll(int top, int bottom, int n) {
  // Settles earlier repaints before the scroll disturbs them; it may also shrink the area used
  // below.
  Compare();
  bool noRegion = machine_.ansi.regionTop() == 0 && machine_.ansi.regionBottom() == kLastRow;
  if (n < 0) {
    // An insert line below a delete line of a client without regions: the pair scrolled
    // rows deletedRow_ .. top - n - 1.
    if (!deleted_.empty() && top > deletedRow_) {
      for (std::size_t i = 0; i < deleted_.size(); i += kRowBytes) Write(deleted_.data() + i);
      // Delete at row 1, then insert at row 22 with n = -1: the area becomes rows 1 to 22.
      SetArea(deletedRow_, std::min(top - n - 1, kLastRow));
    }
    deleted_.clear();
    return;
  }
  deleted_.clear();
  if (top <= areaTop_ && areaTop_ <= bottom) {
    // A whole-screen scroll by 1 over area 0 to 21 writes row 0 only; a larger n stops at the end
    // of the area or region.
    int last = std::min({areaTop_ + n - 1, bottom, areaBottom_});
    for (int r = areaTop_; r <= last; ++r) Write(ScreenRow(r));
  } else if (noRegion && top > areaTop_ && top <= areaBottom_) {
    deletedRow_ = top;
    deleted_.clear();
    for (int r = top; r < top + n; ++r) deleted_.insert(deleted_.end(), ScreenRow(r), ScreenRow(r) + kRowBytes);
  }
}

// Without a fresh copy, the next Compare would take this scroll for a repaint and write its rows
// again.
void AreaCapture::AfterScroll() { ReadArea(copy_); }

void AreaCapture::RegionSet(int top, int bottom) {
  deleted_.clear();
  if (top == 0 && bottom == kLastRow) return;
  if (top == areaTop_ && bottom == areaBottom_) return;
  // Must precede SetArea, which replaces the copy and would lose a repaint still pending in the
  // old area.
  Compare();
  SetArea(top, bottom);
}

void AreaCapture::Finish() {
  Compare();
  // After Compare the copy matches the screen's text within the current bounds, bars already left
  // out.
  for (std::size_t i = 0; i < copy_.size(); i += kRowBytes) Write(copy_.data() + i);
  std::uint8_t attr = machine_.console.textAttr();
  for (int r = areaTop_; r <= areaBottom_; ++r) pc::cells::Fill(machine_.screen, r, 0, pc::kScreenColumns - 1, attr);
  ReadArea(copy_);
}

}  // namespace sivoirc
