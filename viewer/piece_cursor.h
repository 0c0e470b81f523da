#pragma once
// The lines of a text read straight from where it lies (its file), cut by the loaders' rules
// without copying the text into the store: a cursor walks the raw bytes from any line's start and
// hands out each line's raw bytes and where the next line begins, so an index of where lines
// start and a window that converts the lines it shows need no copy of the text.
//
// The rules are those of the loaders (loaders.h): lines end at CR LF, a lone CR or a lone LF;
// Readln ends the text at a Ctrl-Z; Blockread cuts a line after its 160th character (counted in
// CP437 characters after conversion, so the cut of a long UTF-8 line needs the text's encoding)
// and goes on with the rest as the next line. Line ends and Ctrl-Z are found in the raw bytes.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "viewer/byte_scan.h"
#include "viewer/options.h"
#include "viewer/text_encoding.h"
#include "viewer/text_source.h"

namespace sivo {

// The encoding of a text on its file, judged once when a line first needs it: on the 64 KB from
// the text's first non-ASCII byte (Readln: before its first Ctrl-Z). A byte-order mark at the
// start decides for UTF-8 and is no part of the first line. Any thread may ask.
class EncodingJudge {
public:
  EncodingJudge(const TextSource& source, ReadMode mode, bool convert);
  // Looks for a byte-order mark, once the text's first bytes are there.
  void DecideStart();
  // Where the first line begins: after a byte-order mark, else 0.
  std::uint64_t textStart() const { return textStart_; }
  TextEncoding Get();
  // True when the text's bytes are its CP437 characters as they stand (judged so, or not to be
  // converted): no line needs a look at its bytes.
  bool AsTheyStand() const {
    return judged_.load(std::memory_order_acquire) && encoding_ == TextEncoding::Cp437;
  }

private:
  TextEncoding Judge();

  const TextSource& source_;
  ReadMode mode_;
  bool convert_;
  std::uint64_t textStart_ = 0;
  std::mutex mutex_;
  std::atomic<bool> judged_{false};
  TextEncoding encoding_ = TextEncoding::Ascii;
};

// One line's raw bytes: all of a Blockread line, at least the first 255 characters of a Readln line.
struct RawLine {
  const std::uint8_t* bytes;
  std::size_t size;
  std::uint64_t next;  // where the line after it begins
};

inline constexpr std::size_t kCursorBuffer = std::size_t{1} << 20;

class PieceCursor {
public:
  // Lines from `from` (a line's start) up to dataEnd, where the text ends for this cursor.
  PieceCursor(const TextSource& source, ReadMode mode, EncodingJudge& judge, std::uint64_t from,
              std::uint64_t dataEnd, std::size_t bufferSize = kCursorBuffer);
  // The next line; false at the text's end (the data's end, or Readln's Ctrl-Z). The bytes stay
  // valid until the next call.
  bool Next(RawLine& line);
  // Where the next line begins, and whether it begins after a line end (not as the rest of a
  // line cut after 160 characters).
  std::uint64_t offset() const { return bufferAt_ + pos_; }
  bool atLineStart() const { return atLineStart_; }
  // Blockread: the lines ahead that lie in a hole of the file (zeros the file does not hold), each
  // 160 zeros, passed without reading them; how many (0 when no hole is ahead).
  std::int64_t SkipHole();
  // True once a Ctrl-Z ended a Readln text.
  bool ctrlZ() const { return ctrlZ_; }

private:
  bool NextReadln(RawLine& line);
  bool NextBlockread(RawLine& line);
  // The rest of a Readln line longer than the buffer: its first bytes kept, the rest skipped.
  bool LongReadlnLine(RawLine& line);
  // Where a line that ends at the byte q (CR or LF) is followed by the next; false when an LF
  // may still follow a CR.
  bool AfterLineEnd(std::size_t q, std::size_t& next);
  // Moves the unread bytes to the front and reads behind them.
  void Fill();
  void Rescan();

  const TextSource& source_;
  const ReadMode mode_;
  EncodingJudge& judge_;
  const std::uint64_t dataEnd_;
  std::vector<std::uint8_t> buffer_;
  std::uint64_t bufferAt_;     // text offset of buffer_[0]
  std::size_t pos_ = 0, end_ = 0;
  bool atDataEnd_ = false;     // nothing more to read behind end_
  bool atLineStart_ = true;
  bool ctrlZ_ = false;
  ByteScan scan_;
  std::vector<std::uint8_t> head_;  // the first bytes of a long Readln line
};

// Where the first line that begins at or after `at` begins (the first byte after a line end), or
// `until` when none begins before it.
std::uint64_t FirstLineStart(const TextSource& source, std::uint64_t at, std::uint64_t until, std::uint64_t dataEnd);

}  // namespace sivo
