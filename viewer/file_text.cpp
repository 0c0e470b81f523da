#include "viewer/file_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/dos/host_processors.h"
#include "viewer/loaders.h"

namespace sivo {

namespace {

// The lines cut at once from the text's start, before the index has any: a screen and more.
constexpr std::int64_t kHeadLines = 64;

unsigned IndexThreads(unsigned asked) {
  if (asked) return asked;
  unsigned usable = pc::UsableProcessors();
  return usable > 1 ? usable - 1 : 1;
}

Indexer::Settings IndexerSettings(const FileText::Settings& s) {
  Indexer::Settings i;
  i.threads = IndexThreads(s.threads);
  i.stretchBytes = s.stretchBytes;
  i.held = s.holdIndexer;
  i.cursorBytes = s.cursorBytes;
  return i;
}

bool AllAscii(const std::uint8_t* p, std::size_t n) {
  return IsAscii(std::string_view(reinterpret_cast<const char*>(p), n));
}

}  // namespace

FileText::FileText(std::unique_ptr<TextSource> source, const Settings& settings)
    : source_(std::move(source)), settings_(settings),
      judge_(*source_, settings.mode, settings.convertToCp437),
      index_(settings.memoryBudget), indexer_(*source_, settings.mode, judge_, index_, IndexerSettings(settings)) {
  TryStart();
}

void FileText::TryStart() {
  const std::uint64_t size = source_->Size();
  if (source_->ComesIn() && size < kByteOrderMarkBytes && !source_->Ended()) return;
  started_ = true;
  judge_.DecideStart();
  index_.SetStart(judge_.textStart());
  size_ = dataEnd_ = size;
  PieceCursor head(*source_, settings_.mode, judge_, judge_.textStart(), size_, settings_.cursorBytes);
  RawLine line;
  while (headLines_ < kHeadLines && head.Next(line)) ++headLines_;
  headEnd_ = head.offset();
  lines_ = headLines_;
  indexer_.Start(size_);
}

FileText::~FileText() = default;

bool FileText::Refresh() {
  if (!started_) {
    TryStart();
    if (!started_) return false;
    ++generation_;
    return true;
  }
  const std::uint64_t size = source_->Size();
  if (size < dataEnd_ && !shrunk_) {
    // Lines past the new end are read again, and come out empty.
    shrunk_ = true;
    for (CachedBlock& cached : cache_) cached.number = -1;
  }
  if (!shrunk_ && size > dataEnd_ && !indexer_.busy() && !indexer_.cut()) {
    indexer_.Start(size);
    dataEnd_ = size;
  }
  const std::int64_t indexed = index_.lines();
  if (tailLines_ > 0 && !indexer_.busy()) {
    // The index has counted to the last lines: they take their true numbers.
    renumbering_ += indexed - (tailFirst_ + tailLines_);
    tailLines_ = 0;
  }
  // While a grown text is indexed on, its provisional last lines still count.
  std::int64_t lines = std::max({indexed, headLines_, indexer_.busy() ? lines_ : std::int64_t{0}});
  if (tailLines_ > 0) lines = tailFirst_ + tailLines_;
  const bool changed = lines != lines_ || size != size_ || indexed != indexLines_;
  if (changed) ++generation_;
  lines_ = lines;
  size_ = size;
  indexLines_ = indexed;
  confirmed_ = index_.confirmedLines();
  return changed;
}

void FileText::WaitIndexed() {
  indexer_.Wait();
  Refresh();
  indexer_.Wait();
  Refresh();
}

LineSpot FileText::Spot(std::int64_t n) const {
  if (n < indexLines_) return index_.Find(n);
  if (indexLines_ > 0) {
    LineSpot last = index_.Find(indexLines_ - 1);
    last.skip += n - (indexLines_ - 1);
    return last;
  }
  return {judge_.textStart(), n};
}

std::size_t FileText::Convert(const RawLine& line, std::uint8_t* out) {
  std::uint8_t* chars = out + 1;
  std::size_t n;
  const bool readln = settings_.mode == ReadMode::Readln;
  std::size_t take = readln ? std::min(line.size, 4 * kMaxLineChars + 4) : line.size;
  if (AllAscii(line.bytes, take)) {
    n = readln ? std::min(take, kMaxLineChars) : take;
    std::memcpy(chars, line.bytes, n);
  } else {
    char converted[4 * kMaxLineChars + 4];
    n = ToCp437(judge_.Get(), reinterpret_cast<const char*>(line.bytes), take, converted);
    if (readln) n = std::min(n, kMaxLineChars);
    std::memcpy(chars, converted, n);
  }
  if (readln && std::memchr(chars, '\t', n)) {
    std::uint8_t expanded[kMaxLineChars];
    n = ExpandTabs(chars, n, settings_.tabStop, expanded);
    std::memcpy(chars, expanded, n);
  }
  out[0] = static_cast<std::uint8_t>(n);
  return n + 1;
}

std::int64_t FileText::KnownLines() const {
  const std::int64_t known = std::max(indexLines_, headLines_);
  return tailLines_ > 0 ? std::min(known, tailFirst_) : lines_;
}

void FileText::CutInto(CachedBlock& c, std::int64_t from, std::int64_t to, std::uint64_t offset, std::int64_t skip) {
  if (from >= to) return;
  PieceCursor cursor(*source_, settings_.mode, judge_, offset, dataEnd_, settings_.cursorBytes);
  RawLine line;
  for (std::int64_t i = 0; i < skip; ++i)
    if (!cursor.Next(line)) return;
  const std::int64_t first = std::int64_t{c.block->blockNumber} * kSlotsPerBlock;
  std::uint8_t* out = c.chars.get() + (from - first) * static_cast<std::int64_t>(kMaxLineChars + 1);
  for (std::int64_t n = from; n < to && cursor.Next(line); ++n) {
    c.block->lines[n - first] = out;
    out += Convert(line, out);
  }
}

void FileText::Materialize(CachedBlock& c, std::int32_t number) {
  if (!c.block) {
    c.block = std::make_unique<LineBlock>();
    c.chars = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(kSlotsPerBlock) * (kMaxLineChars + 1));
  }
  LineBlock& block = *c.block;
  const std::int64_t first = std::int64_t{number} * kSlotsPerBlock;
  const std::int64_t end = std::min(first + kSlotsPerBlock, lines_);
  block.blockNumber = static_cast<std::uint16_t>(number);
  block.lastSlot = static_cast<std::uint16_t>(std::max<std::int64_t>(end - first, kMinPageLines) - 1);
  block.next = nullptr;
  std::fill(std::begin(block.lines), std::end(block.lines), nullptr);
  c.number = number;
  c.generation = generation_;
  c.stable = first + kSlotsPerBlock <= confirmed_ && tailLines_ == 0;
  const std::int64_t known = std::min(end, KnownLines());
  if (first < known) {
    LineSpot spot = Spot(first);
    CutInto(c, first, known, spot.offset, spot.skip);
  }
  if (tailLines_ > 0 && end > tailFirst_) {
    const std::int64_t from = std::max(first, tailFirst_);
    CutInto(c, from, end, tailStart_, from - tailFirst_);
  }
}

bool FileText::ShowLastLines() {
  if (settings_.mode != ReadMode::Blockread || tailLines_ > 0 || !indexer_.busy()) return false;
  // The line after the 40th line end from the end, looked for in the last MB.
  constexpr int kLineEnds = 40;
  constexpr std::uint64_t kLookBack = std::uint64_t{1} << 20;
  const std::uint64_t start = judge_.textStart(), end = dataEnd_;
  std::vector<std::uint8_t> block(std::size_t{1} << 16);
  std::uint64_t at = end, found = start;
  int ends = 0;
  while (at > start && ends < kLineEnds) {
    if (end - at >= kLookBack) return false;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), at - start));
    at -= n;
    if (source_->ReadAt(block.data(), n, at) != n) return false;
    for (std::size_t i = n; i-- > 0 && ends < kLineEnds;) {
      if (block[i] != '\r' && block[i] != '\n') continue;
      // A CR LF pair is one line end.
      if (block[i] == '\n' && i > 0 && block[i - 1] == '\r') continue;
      if (++ends == kLineEnds) found = at + i + 1;
    }
  }
  std::uint8_t after = 0;
  if (ends == kLineEnds && source_->ReadAt(&after, 1, found) == 1 && after == '\n') {
    std::uint8_t before = 0;
    if (source_->ReadAt(&before, 1, found - 1) == 1 && before == '\r') ++found;
  }
  // Lines known from the start up to where they begin: the index is nearly there.
  const bool fromIndex = indexLines_ >= headLines_;
  const std::int64_t known = fromIndex ? indexLines_ : headLines_;
  const std::uint64_t knownTo = fromIndex ? index_.next() : headEnd_;
  if (found < knownTo) return false;
  PieceCursor cursor(*source_, settings_.mode, judge_, found, end, settings_.cursorBytes);
  RawLine line;
  std::int64_t count = 0;
  while (cursor.Next(line)) ++count;
  if (count == 0) return false;
  // Numbered as if the lines before had the length of those known so far.
  const double perLine = known > 0 ? static_cast<double>(knownTo - start) / static_cast<double>(known) : 80.0;
  std::int64_t first = known + static_cast<std::int64_t>(static_cast<double>(found - knownTo) / std::max(perLine, 1.0));
  first = std::clamp(first, known, kMostLines - count);
  tailStart_ = found;
  tailFirst_ = first;
  tailLines_ = count;
  lines_ = first + count;
  ++generation_;
  return true;
}

LinePlace FileText::LineAt(std::int32_t n) {
  const std::int32_t number = n / kSlotsPerBlock;
  auto it = std::find_if(cache_.begin(), cache_.end(), [number](const CachedBlock& c) { return c.number == number; });
  if (it == cache_.end())
    it = std::min_element(cache_.begin(), cache_.end(),
                          [](const CachedBlock& a, const CachedBlock& b) { return a.used < b.used; });
  CachedBlock* found = &*it;
  if (found->number != number || !(found->stable || found->generation == generation_)) Materialize(*found, number);
  found->used = ++uses_;
  return {found->block.get(), n % kSlotsPerBlock};
}

}  // namespace sivo
