#include "converters/irc/area_capture.h"

#include <algorithm>

#include "platform/console/screen_cells.h"
#include "platform/machine/machine.h"

namespace sivoirc {

namespace {

constexpr int kDefaultTop = 0;
constexpr int kDefaultBottom = 21;  // rows 1 to 22
constexpr int kLastRow = pc::kScreenRows - 1;

bool Blank(const std::array<char, 80>& row) {
  return std::all_of(row.begin(), row.end(), [](char c) { return c == ' '; });
}

}  // namespace

AreaCapture::AreaCapture(pc::Machine& machine, LineSink out)
    : machine_(machine), out_(std::move(out)), areaTop_(kDefaultTop), areaBottom_(kDefaultBottom) {
  ReadArea(copy_);
  cursorInside_ = InArea(machine_.CursorRow0());
}

AreaCapture::RowText AreaCapture::ReadRow(int row0) const {
  RowText text;
  for (int c = 0; c < pc::kScreenColumns; ++c) text[static_cast<std::size_t>(c)] = static_cast<char>(machine_.video.Char(c, row0));
  return text;
}

void AreaCapture::ReadArea(std::vector<RowText>& into) const {
  into.resize(static_cast<std::size_t>(areaBottom_ - areaTop_ + 1));
  for (int r = areaTop_; r <= areaBottom_; ++r) into[static_cast<std::size_t>(r - areaTop_)] = ReadRow(r);
}

void AreaCapture::Write(const RowText& row) {
  if (!out_) return;
  std::string_view text(row.data(), row.size());
  std::size_t last = text.find_last_not_of(' ');
  if (last != std::string_view::npos) out_(text.substr(0, last + 1));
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
  ReadArea(now_);
  if (now_ != copy_) WriteShiftedOut();
  copy_.swap(now_);
}

void AreaCapture::WriteShiftedOut() {
  const std::size_t height = copy_.size();
  std::size_t top = 0;
  while (top < height && copy_[top] == now_[top]) ++top;
  std::size_t bottom = height;  // one past the last row that moved
  while (bottom > top && copy_[bottom - 1] == now_[bottom - 1]) --bottom;
  const std::size_t span = bottom - top;
  for (std::size_t k = span - 1; k >= 1 && span > 1; --k) {
    bool matches = true, anyText = false;
    for (std::size_t i = top; i + k < bottom && matches; ++i) {
      matches = now_[i] == copy_[i + k];
      anyText = anyText || !Blank(now_[i]);
    }
    if (matches && anyText) {
      for (std::size_t i = top; i < top + k; ++i) Write(copy_[i]);
      // The rows that stood still are bars: the area is the rows that moved.
      areaBottom_ = areaTop_ + static_cast<int>(bottom) - 1;
      areaTop_ += static_cast<int>(top);
      now_.erase(now_.begin() + static_cast<long>(bottom), now_.end());
      now_.erase(now_.begin(), now_.begin() + static_cast<long>(top));
      return;
    }
  }
}

void AreaCapture::BeforeScroll(int top, int bottom, int n) {
  Compare();
  bool noRegion = machine_.ansi.regionTop() == 0 && machine_.ansi.regionBottom() == kLastRow;
  if (n < 0) {
    // An insert line below a delete line of a client without regions: the pair scrolled
    // rows deletedRow_ .. top - n - 1.
    if (!deleted_.empty() && top > deletedRow_) {
      for (const RowText& row : deleted_) Write(row);
      SetArea(deletedRow_, std::min(top - n - 1, kLastRow));
    }
    deleted_.clear();
    return;
  }
  deleted_.clear();
  if (top <= areaTop_ && areaTop_ <= bottom) {
    int last = std::min({areaTop_ + n - 1, bottom, areaBottom_});
    for (int r = areaTop_; r <= last; ++r) Write(ReadRow(r));
  } else if (noRegion && top > areaTop_ && top <= areaBottom_) {
    deletedRow_ = top;
    for (int r = top; r < top + n; ++r) deleted_.push_back(ReadRow(r));
  }
}

void AreaCapture::AfterScroll() { ReadArea(copy_); }

void AreaCapture::RegionSet(int top, int bottom) {
  deleted_.clear();
  if (top == 0 && bottom == kLastRow) return;
  if (top == areaTop_ && bottom == areaBottom_) return;
  Compare();
  SetArea(top, bottom);
}

void AreaCapture::Finish() {
  Compare();
  for (const RowText& row : copy_) Write(row);
  std::uint8_t attr = machine_.console.textAttr();
  for (int r = areaTop_; r <= areaBottom_; ++r) pc::cells::Fill(machine_.video, r, 0, pc::kScreenColumns - 1, attr);
  ReadArea(copy_);
}

}  // namespace sivoirc
