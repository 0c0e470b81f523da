#pragma once
// The text of a file shown from the file itself: the store keeps where its lines begin (a sparse
// index, built behind the viewer on the spare processors) instead of a copy, and converts the
// lines it is asked for, a block of 16000 at a time, into length-prefixed strings as the loaders
// would have stored them. The first lines are known at once, before the index has them; a file
// that grows is indexed on, one that shrinks shows its lines past the new end as empty.
//
// Everything but the indexing runs on the viewer's thread: Refresh takes in what the index found
// since the last call, and the line count and size stay as they were between two calls.
#include <array>
#include <cstdint>
#include <future>
#include <memory>
#include <vector>
#include <utility>

#include "viewer/indexer.h"
#include "viewer/line_index.h"
#include "viewer/piece_cursor.h"
#include "viewer/text_source.h"
#include "viewer/text_store.h"

namespace sivo {

class FileText {
public:
  struct Settings {
    ReadMode mode = ReadMode::Blockread;
    bool convertToCp437 = true;
    std::size_t tabStop = 0;                       // Readln's tab stops (0: eight blanks)
    std::uint64_t memoryBudget = ~std::uint64_t{0};  // what the index may take
    unsigned threads = 0;                          // indexing threads (0: the spare processors)
    std::uint64_t stretchBytes = std::uint64_t{16} << 20;
    bool holdIndexer = false;                      // the indexer waits for ReleaseIndexer
    std::size_t cursorBytes = kCursorBuffer;       // the window a thread reads the text through
  };
  FileText(std::unique_ptr<TextSource> source, const Settings& settings);
  ~FileText();
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;

  // True when the line count or the size changed since the last call.
  bool Refresh();
  // Lines known now (at least the first ones before the index has them).
  std::int64_t lines() const { return lines_; }
  std::uint64_t size() const { return size_; }
  bool indexing() const { return indexer_.busy(); }
  // No more can come: a pipe that ended (a file may always grow).
  bool ended() const { return source_->Ended(); }
  // The file became shorter than it was indexed: lines past its end show empty.
  bool shrunk() const { return shrunk_; }
  // The index stopped for memory or the line limit; bytes of the text it holds.
  bool cut() const { return indexer_.cut() || source_->Cut(); }
  bool indexCut() const { return indexer_.cut(); }
  // The bytes that came of a text that comes in (more than size() when it was cut).
  std::uint64_t came() const { return source_->Came(); }
  std::uint64_t indexedBytes() const { return index_.next(); }
  // Until the text as it is now is indexed; then refreshed.
  void WaitIndexed();
  void ReleaseIndexer() { indexer_.Release(); }

  // n below lines(); a line that cannot be read any more is empty.
  LinePlace LineAt(std::int32_t n);

  // The last lines of a text, found from the file's end while the index is still counting: they
  // are shown at once under estimated numbers (the lines between the index and them show empty)
  // until the index has counted to them; a Ctrl-Z the index finds before them ends a Readln text
  // there, and they go. False when they cannot be found so (no line end near the end); then End
  // waits.
  bool ShowLastLines();
  // The numbers of the last lines are estimated.
  bool estimated() const { return tailLines_ > 0; }
  // How far the estimated numbers moved when the index reached them (then 0 again).
  std::int64_t TakeRenumbering() { return std::exchange(renumbering_, 0); }

  // A search about to go through the text block by block in a direction (+1, -1): the next
  // blocks are made ahead on the spare processors.
  void ReadAhead(std::int32_t number, int direction);

private:
  // A block is pages of its own, zero until written: a new one touches only the pages of the slots
  // it fills (the heap would clear all of its 125 KB first).
  struct FreeBlock {
    void operator()(LineBlock* block) const;
  };
  struct CachedBlock {
    std::unique_ptr<LineBlock, FreeBlock> block;
    std::vector<std::unique_ptr<std::uint8_t[]>> chars;  // the lines' strings, in pieces
    std::int32_t number = -1;
    std::uint64_t generation = 0;
    bool stable = false;  // all its lines were confirmed: no later change touches them
    std::uint64_t used = 0;
  };
  // The store as a block is made from it, taken on the viewer's thread (a block made ahead is
  // made on another from this copy).
  struct Shape {
    std::int64_t lines, known, indexLines, headLines, tailFirst, tailLines, confirmed;
    std::uint64_t tailStart, dataEnd, generation;
  };
  struct Ahead {
    std::int32_t number;
    std::uint64_t generation;
    std::future<std::unique_ptr<CachedBlock>> block;
  };
  static constexpr std::size_t kCachedBlocks = 4;
  static constexpr std::size_t kMostAhead = 16;  // and no more than the processors

  // Starts once the text's first bytes are there (or it ended): a byte-order mark decides where
  // its first line begins.
  void TryStart();
  Shape Now() const;
  void Make(CachedBlock& c, std::int32_t number, const Shape& shape) const;
  LineSpot Spot(std::int64_t n, const Shape& shape) const;
  // Cuts the lines [from, to) of the block, the first of them `skip` lines after `offset`.
  void CutInto(CachedBlock& c, std::int64_t from, std::int64_t to, std::uint64_t offset, std::int64_t skip,
               std::uint64_t dataEnd, std::size_t& piece, std::size_t& used) const;
  // The line as the loader would have stored it, length byte first, at out; its size with it.
  std::size_t Convert(const RawLine& line, std::uint8_t* out) const;
  bool Valid(const CachedBlock& c, std::int32_t number) const {
    return c.number == number && (c.stable || c.generation == generation_);
  }

  std::unique_ptr<TextSource> source_;
  Settings settings_;
  mutable EncodingJudge judge_;  // judges once, on whichever thread asks first
  LineIndex index_;
  Indexer indexer_;
  std::int64_t headLines_ = 0, lines_ = 0, indexLines_ = 0, confirmed_ = 0;
  std::uint64_t size_ = 0, dataEnd_ = 0;
  std::uint64_t headEnd_ = 0;  // where the line after the first ones begins
  bool shrunk_ = false, started_ = false;
  // The last lines found from the end: where the first begins, its estimated number, how many.
  std::uint64_t tailStart_ = 0;
  std::int64_t tailFirst_ = 0, tailLines_ = 0, renumbering_ = 0;
  std::uint64_t generation_ = 1, uses_ = 0;
  std::array<CachedBlock, kCachedBlocks> cache_;
  std::vector<std::unique_ptr<CachedBlock>> spare_;  // memory for the blocks made ahead
  std::vector<Ahead> ahead_;  // last: its blocks are done before the rest goes
};

}  // namespace sivo
