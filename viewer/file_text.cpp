/*
 * Cuts a text into lines on demand and hands them out in blocks of length-prefixed strings.
 * TryStart fixes where the text begins, counts the first lines and starts the indexer; Refresh
 * then copies the index's progress into the members the viewer's thread works from. LineAt serves
 * a cached block, takes one that ReadAhead had made, or calls Make, which finds the place with
 * Spot and fills the slots through CutInto and Convert. Blocks made under an older generation_ are
 * made again unless they are stable.
 */
#include "viewer/file_text.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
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

}  // namespace

// indexer_ is built from the source, judge_ and index_, so it must stay declared after them. A
// text whose first bytes have not come stays unstarted, and Refresh tries again.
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

void FileText::FreeBlock::operator()(LineBlock* block) const { ::munmap(block, sizeof(LineBlock)); }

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
    // Resetting the number also drops stable blocks, which a new generation alone would leave
    // valid.
    for (CachedBlock& cached : cache_) cached.number = -1;
  }
  // A grown text is indexed on once the last run is over. dataEnd_ moves at the same time, so
  // blocks are not cut past what the indexer was given.
  if (!shrunk_ && size > dataEnd_ && !indexer_.busy() && !indexer_.cut()) {
    indexer_.Start(size);
    dataEnd_ = size;
  }
  const std::int64_t indexed = index_.lines();
  const bool resolved = tailLines_ > 0 && !indexer_.busy();
  // An estimated first number of 900 with 100 lines, against an index that ends at 1010, moves the
  // numbers by 10; the sum is kept until TakeRenumbering.
  if (resolved) {
    // The index has counted to the last lines: they take their true numbers (or, where a Readln
    // text ended at a Ctrl-Z before them, the view moves to the text's true end as far from it).
    renumbering_ += indexed - (tailFirst_ + tailLines_);
    tailLines_ = 0;
  }
  // While a grown text is indexed on, its provisional last lines still count.
  std::int64_t lines = std::max({indexed, headLines_, indexer_.busy() ? lines_ : std::int64_t{0}});
  if (tailLines_ > 0) lines = tailFirst_ + tailLines_;
  // (Lines the index takes over from the first ones cut at the start read the same.)
  const bool changed = lines != lines_ || size != size_ || resolved;
  if (changed) ++generation_;
  lines_ = lines;
  size_ = size;
  indexLines_ = indexed;
  confirmed_ = index_.confirmedLines();
  return changed;
}

// The first wait ends the running pass. Refresh may then start another for bytes that came
// meanwhile, which the second pair waits for and takes in.
void FileText::WaitIndexed() {
  indexer_.Wait();
  Refresh();
  indexer_.Wait();
  Refresh();
}

FileText::Shape FileText::Now() const {
  Shape s{};
  s.lines = lines_;
  s.indexLines = indexLines_;
  s.headLines = headLines_;
  s.known = std::max(indexLines_, headLines_);
  s.tailFirst = tailFirst_;
  s.tailLines = tailLines_;
  // Lines from known up to tailFirst have no place yet and show empty: with 500 indexed and the
  // tail at 900, the slots for 500 to 899 stay unfilled.
  if (tailLines_ > 0) s.known = std::min(s.known, tailFirst_);
  else s.known = lines_;
  s.confirmed = confirmed_;
  s.tailStart = tailStart_;
  s.dataEnd = dataEnd_;
  s.generation = generation_;
  return s;
}

LineSpot FileText::Spot(std::int64_t n, const Shape& shape) const {
  if (n < shape.indexLines) return index_.Find(n);
  if (shape.indexLines > 0) {
    LineSpot last = index_.Find(shape.indexLines - 1);
    last.skip += n - (shape.indexLines - 1);
    return last;
  }
  return {judge_.textStart(), n};
}

// out needs room for kMaxLineChars + 1 bytes. A longer Readln line is cut here; in the other mode
// the line is taken whole, so it must already be within that limit.
std::size_t FileText::Convert(const RawLine& line, std::uint8_t* out) const {
  std::uint8_t* chars = out + 1;
  std::size_t n;
  const bool readln = settings_.mode == ReadMode::Readln;
  std::size_t take = readln ? std::min(line.size, 4 * kMaxLineChars + 4) : line.size;
  if (judge_.AsTheyStand() || IsAscii(std::string_view(reinterpret_cast<const char*>(line.bytes), take))) {
    n = readln ? std::min(take, kMaxLineChars) : take;
    std::memcpy(chars, line.bytes, n);
  } else {
    char converted[4 * kMaxLineChars + 4];
    n = ToCp437(judge_.Get(), reinterpret_cast<const char*>(line.bytes), take, converted);
    if (readln) n = std::min(n, kMaxLineChars);
    std::memcpy(chars, converted, n);
  }
  // Tabs are expanded after conversion, when a character is one byte and so one column.
  if (readln && std::memchr(chars, '\t', n)) {
    std::uint8_t expanded[kMaxLineChars];
    n = ExpandTabs(chars, n, settings_.tabStop, expanded);
    std::memcpy(chars, expanded, n);
  }
  out[0] = static_cast<std::uint8_t>(n);
  return n + 1;
}

namespace {
constexpr std::size_t kCharsPiece = std::size_t{1} << 18;
}  // namespace

// piece and used carry over from one call to the next, so the strings of the last lines follow
// those of the known ones. When the cursor runs out early, the remaining slots stay null and show
// as empty lines.
void FileText::CutInto(CachedBlock& c, std::int64_t from, std::int64_t to, std::uint64_t offset, std::int64_t skip,
                       std::uint64_t dataEnd, std::size_t& piece, std::size_t& used) const {
  if (from >= to) return;
  PieceCursor cursor(*source_, settings_.mode, judge_, offset, dataEnd, settings_.cursorBytes);
  RawLine line;
  for (std::int64_t i = 0; i < skip; ++i)
    if (!cursor.Next(line)) return;
  const std::int64_t first = std::int64_t{c.block->blockNumber} * kSlotsPerBlock;
  for (std::int64_t n = from; n < to && cursor.Next(line); ++n) {
    // Each string is written where the one before ended, in pieces of 256 KB.
    if (used + kMaxLineChars + 1 > kCharsPiece) {
      ++piece;
      used = 0;
    }
    // Pieces from the block's earlier use are written over. A full piece is left where it is,
    // since the slots point into it.
    if (piece == c.chars.size()) c.chars.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kCharsPiece));
    std::uint8_t* out = c.chars[piece].get() + used;
    c.block->lines[n - first] = out;
    used += Convert(line, out);
  }
}

// Works from the copy in shape, not from the members that Refresh changes, because ReadAhead runs
// it on other threads.
void FileText::Make(CachedBlock& c, std::int32_t number, const Shape& shape) const {
  if (c.block) {
    std::fill(std::begin(c.block->lines), std::end(c.block->lines), nullptr);
  } else {
    void* pages = ::mmap(nullptr, sizeof(LineBlock), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    c.block.reset(static_cast<LineBlock*>(pages));  // every slot empty
  }
  LineBlock& block = *c.block;
  const std::int64_t first = std::int64_t{number} * kSlotsPerBlock;
  const std::int64_t end = std::min(first + kSlotsPerBlock, shape.lines);
  block.blockNumber = static_cast<std::uint16_t>(number);
  block.lastSlot = static_cast<std::uint16_t>(std::max<std::int64_t>(end - first, kMinPageLines) - 1);
  block.next = nullptr;
  c.number = number;
  c.generation = shape.generation;
  // Only a block whose slots are all confirmed may outlive a change of generation; estimated last
  // lines rule that out.
  c.stable = first + kSlotsPerBlock <= shape.confirmed && shape.tailLines == 0;
  std::size_t piece = 0, used = 0;
  const std::int64_t known = std::min(end, shape.known);
  if (first < known) {
    LineSpot spot = Spot(first, shape);
    CutInto(c, first, known, spot.offset, spot.skip, shape.dataEnd, piece, used);
  }
  if (shape.tailLines > 0 && end > shape.tailFirst) {
    const std::int64_t from = std::max(first, shape.tailFirst);
    CutInto(c, from, end, shape.tailStart, from - shape.tailFirst, shape.dataEnd, piece, used);
  }
}

// Reads backwards in 64 KB blocks to find where to begin, then cuts forward from there to count
// the lines. Each false return comes before the members are touched.
bool FileText::ShowLastLines() {
  if (tailLines_ > 0 || !indexer_.busy()) return false;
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
  // Of a CR LF pair within one block the CR is the end counted, so found may sit on the LF and
  // moves one on. An LF that follows another LF is an empty line and stays.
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
  // With the text starting at byte 0, 100 known lines in 5000 bytes give 50 a line, so a tail at
  // byte 55000 begins at 100 + 50000 / 50 = 1100. The clamp keeps the total within kMostLines.
  std::int64_t first = known + static_cast<std::int64_t>(static_cast<double>(found - knownTo) / std::max(perLine, 1.0));
  first = std::clamp(first, known, kMostLines - count);
  tailStart_ = found;
  tailFirst_ = first;
  tailLines_ = count;
  lines_ = first + count;
  ++generation_;
  return true;
}

// The place returned points into the cache and holds until a later call reuses that slot.
LinePlace FileText::LineAt(std::int32_t n) {
  const std::int32_t number = n / kSlotsPerBlock;
  auto it = std::find_if(cache_.begin(), cache_.end(), [number](const CachedBlock& c) { return c.number == number; });
  // A stale block of this number is found above and made again in its own slot, so no number is
  // cached twice; otherwise the least recently used one gives way.
  if (it == cache_.end())
    it = std::min_element(cache_.begin(), cache_.end(),
                          [](const CachedBlock& a, const CachedBlock& b) { return a.used < b.used; });
  CachedBlock& found = *it;
  if (!Valid(found, number)) {
    auto made = std::find_if(ahead_.begin(), ahead_.end(), [&](const Ahead& a) {
      return a.number == number && a.generation == generation_;
    });
    if (made != ahead_.end()) {
      // The block made ahead takes the slot; the slot's memory goes to the next one made ahead.
      std::unique_ptr<CachedBlock> block = made->block.get();
      ahead_.erase(made);
      std::swap(found, *block);
      spare_.push_back(std::move(block));
    } else {
      Make(found, number, Now());
    }
  }
  found.used = ++uses_;
  return {found.block.get(), n % kSlotsPerBlock};
}

void FileText::ReadAhead(std::int32_t number, int direction) {
  // Blocks made for another state of the store, or behind the search, are of no more use.
  std::erase_if(ahead_, [&](Ahead& a) {
    const bool behind = direction > 0 ? a.number <= number : a.number >= number;
    const bool drop = a.generation != generation_ || behind;
    // get() waits for the task to end, since it may still be writing to the memory that is reused.
    if (drop) spare_.push_back(a.block.get());
    return drop;
  });
  const std::int32_t blocks = static_cast<std::int32_t>((lines_ + kSlotsPerBlock - 1) / kSlotsPerBlock);
  const Shape shape = Now();
  const std::size_t most = std::clamp<std::size_t>(pc::UsableProcessors(), 2, kMostAhead);
  for (std::int32_t k = 1; ahead_.size() < most && k <= static_cast<std::int32_t>(most); ++k) {
    const std::int32_t next = number + k * direction;
    if (next < 0 || next >= blocks) break;
    if (std::any_of(cache_.begin(), cache_.end(), [&](const CachedBlock& c) { return Valid(c, next); })) continue;
    if (std::any_of(ahead_.begin(), ahead_.end(), [&](const Ahead& a) { return a.number == next; })) continue;
    std::unique_ptr<CachedBlock> memory;
    if (spare_.empty()) {
      memory = std::make_unique<CachedBlock>();
    } else {
      memory = std::move(spare_.back());
      spare_.pop_back();
    }
    // launch::async starts the work at once, where a deferred task would run only at get(). The
    // memory moves into the task and comes back through the future.
    ahead_.push_back({next, generation_, std::async(std::launch::async, [this, next, shape, m = std::move(memory)]() mutable {
                        Make(*m, next, shape);
                        return std::move(m);
                      })});
  }
}

}  // namespace sivo
