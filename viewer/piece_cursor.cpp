#include "viewer/piece_cursor.h"

#include <algorithm>
#include <string_view>

#include "viewer/loaders.h"

namespace sivo {

namespace {

constexpr std::uint8_t kCr = '\r', kLf = '\n', kCtrlZ = 26;
// Bytes a line needs ahead of it to be cut: 160 characters of four bytes, and the byte after a CR.
constexpr std::size_t kLookahead = 2048;
// A Readln line keeps 255 characters: at most this many raw bytes.
constexpr std::size_t kReadlnHead = 4 * kMaxLineChars + 4;
constexpr std::size_t kJudgeBlock = std::size_t{1} << 20;

// A cursor's window: what is asked for, but no larger than the bytes it can read (a short text
// then costs a few pages, not a megabyte to clear), and never below the lookahead a cut needs.
std::size_t WindowBytes(std::size_t asked, std::uint64_t from, std::uint64_t dataEnd) {
  const std::uint64_t left = dataEnd > from ? dataEnd - from : 0;
  return std::max(static_cast<std::size_t>(std::min<std::uint64_t>(asked, left)), 2 * kLookahead);
}

}  // namespace

EncodingJudge::EncodingJudge(const TextSource& source, ReadMode mode, bool convert)
    : source_(source), mode_(mode), convert_(convert) {}

void EncodingJudge::DecideStart() {
  char start[kByteOrderMarkBytes];
  std::size_t n = source_.ReadAt(start, sizeof start, 0);
  if (!convert_) {
    encoding_ = TextEncoding::Cp437;
    judged_ = true;
  } else if (StartsWithByteOrderMark(std::string_view(start, n))) {
    encoding_ = TextEncoding::Utf8;
    textStart_ = kByteOrderMarkBytes;
    judged_ = true;
  }
}

TextEncoding EncodingJudge::Get() {
  if (judged_.load(std::memory_order_acquire)) return encoding_;
  std::lock_guard lock(mutex_);
  if (!judged_.load(std::memory_order_relaxed)) {
    encoding_ = Judge();
    judged_.store(true, std::memory_order_release);
  }
  return encoding_;
}

// The first non-ASCII byte is looked for block by block; the judgement then reads from the byte
// before it (the letter it belongs to).
TextEncoding EncodingJudge::Judge() {
  const std::size_t blockBytes = static_cast<std::size_t>(std::clamp<std::uint64_t>(source_.Size(), 4096, kJudgeBlock));
  std::vector<char> block(blockBytes + kJudgedBytes + 8);
  for (std::uint64_t at = 0;;) {
    std::size_t n = source_.ReadAt(block.data(), blockBytes, at);
    std::string_view bytes(block.data(), n);
    if (mode_ == ReadMode::Readln) bytes = bytes.substr(0, bytes.find(static_cast<char>(kCtrlZ)));
    std::size_t i = 0;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    if (i < bytes.size()) {
      std::uint64_t from = at + i - (at + i > 0 ? 1 : 0);
      std::size_t m = source_.ReadAt(block.data(), kJudgedBytes + 8, from);
      std::string_view window(block.data(), m);
      if (mode_ == ReadMode::Readln) window = window.substr(0, window.find(static_cast<char>(kCtrlZ)));
      return JudgeEncoding(window);
    }
    if (n < blockBytes || bytes.size() < n) return TextEncoding::Ascii;
    at += n;
  }
}

PieceCursor::PieceCursor(const TextSource& source, ReadMode mode, EncodingJudge& judge, std::uint64_t from,
                         std::uint64_t dataEnd, std::size_t bufferSize)
    : source_(source), mode_(mode), judge_(judge), dataEnd_(dataEnd),
      buffer_(WindowBytes(bufferSize, from, dataEnd)), bufferAt_(from),
      scan_(buffer_.data(), buffer_.data(), kCr, kLf, kLf) {
  atDataEnd_ = from >= dataEnd;
}

void PieceCursor::Rescan() {
  const std::uint8_t third = mode_ == ReadMode::Readln ? kCtrlZ : kLf;
  scan_ = ByteScan(buffer_.data() + pos_, buffer_.data() + end_, kCr, kLf, third);
}

void PieceCursor::Fill() {
  std::size_t keep = end_ - pos_;
  std::memmove(buffer_.data(), buffer_.data() + pos_, keep);
  bufferAt_ += pos_;
  pos_ = 0;
  end_ = keep;
  const std::uint64_t readAt = bufferAt_ + keep;
  std::size_t want = buffer_.size() - keep;
  if (readAt >= dataEnd_) want = 0;
  else if (dataEnd_ - readAt < want) want = static_cast<std::size_t>(dataEnd_ - readAt);
  std::size_t got = want ? source_.ReadAt(buffer_.data() + keep, want, readAt) : 0;
  end_ += got;
  // A text cut short while it is read ends where the reading does.
  if (got < want || readAt + got >= dataEnd_) atDataEnd_ = true;
  Rescan();
}

bool PieceCursor::AfterLineEnd(std::size_t q, std::size_t& next) {
  next = q + 1;
  if (buffer_[q] != kCr) return true;
  if (q + 1 < end_) {
    if (buffer_[q + 1] == kLf) next = q + 2;
    return true;
  }
  return atDataEnd_;
}

bool PieceCursor::Next(RawLine& line) {
  if (ctrlZ_) return false;
  if (end_ - pos_ < kLookahead && !atDataEnd_) Fill();
  if (pos_ == end_) return false;
  return mode_ == ReadMode::Readln ? NextReadln(line) : NextBlockread(line);
}

bool PieceCursor::NextReadln(RawLine& line) {
  const std::uint8_t* base = buffer_.data();
  std::size_t q = static_cast<std::size_t>(scan_.From(base + pos_) - base);
  std::size_t next = q;
  const bool ended = q == end_ ? atDataEnd_ : buffer_[q] == kCtrlZ || AfterLineEnd(q, next);
  if (!ended) {
    // The line goes on behind what was read (or an LF may follow its CR).
    if (pos_ == 0) return LongReadlnLine(line);
    Fill();
    return NextReadln(line);
  }
  line.bytes = base + pos_;
  line.size = q - pos_;
  if (q == end_ || buffer_[q] == kCtrlZ) {
    // The text's end: a last line without a line end is a line when it holds anything.
    ctrlZ_ = q < end_;
    pos_ = q;
    if (line.size == 0) return false;
    line.next = offset();
    return true;
  }
  pos_ = next;
  line.next = offset();
  return true;
}

bool PieceCursor::LongReadlnLine(RawLine& line) {
  head_.assign(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(std::min(end_, kReadlnHead)));
  std::size_t total = 0;
  for (;;) {
    const std::uint8_t* base = buffer_.data();
    std::size_t q = static_cast<std::size_t>(scan_.From(base + pos_) - base);
    std::size_t next;
    if (q < end_ && (buffer_[q] == kCtrlZ || AfterLineEnd(q, next))) {
      total += q - pos_;
      if (buffer_[q] == kCtrlZ) {
        ctrlZ_ = true;
        pos_ = q;
      } else {
        pos_ = next;
      }
      break;
    }
    if (q == end_ && atDataEnd_) {
      total += end_ - pos_;
      pos_ = end_;
      break;
    }
    // Keep only a CR at the end, so the LF after it is still seen.
    std::size_t keepFrom = q < end_ ? q : end_;
    total += keepFrom - pos_;
    pos_ = keepFrom;
    Fill();
  }
  line.bytes = head_.data();
  line.size = std::min(total, head_.size());
  line.next = offset();
  return true;
}

bool PieceCursor::NextBlockread(RawLine& line) {
  const std::uint8_t* base = buffer_.data();
  const std::uint8_t* p = base + pos_;
  std::size_t q = static_cast<std::size_t>(scan_.From(p) - base);
  std::size_t length = q - pos_;  // raw bytes before the line end (or all there are)
  std::size_t next;
  if (length >= kBlockreadLineChars) {
    // 160 characters or more unless a long line of UTF-8 converts to fewer.
    std::size_t look = std::min(length, 4 * kBlockreadLineChars);
    std::size_t cut = kBlockreadLineChars;
    bool full = true;
    if (!IsAscii(std::string_view(reinterpret_cast<const char*>(p), look))) {
      const TextEncoding encoding = judge_.Get();
      const char* chars = reinterpret_cast<const char*>(p);
      cut = BytesOfCharacters(encoding, chars, look, kBlockreadLineChars);
      full = cut < look || BytesOfCharacters(encoding, chars, look, kBlockreadLineChars - 1) < look;
    }
    if (full) {
      line.bytes = p;
      line.size = cut;
      pos_ += cut;
      atLineStart_ = false;
      line.next = offset();
      return true;
    }
  }
  if (q == end_ && !atDataEnd_) {
    Fill();
    return NextBlockread(line);
  }
  if (q == end_) {
    // The data's end without a line end (the lookahead holds 160 characters otherwise).
    line.bytes = p;
    line.size = length;
    pos_ = end_;
    atLineStart_ = true;
    line.next = offset();
    return length > 0;
  }
  if (!AfterLineEnd(q, next)) {
    Fill();
    return NextBlockread(line);
  }
  line.bytes = p;
  line.size = length;
  pos_ = next;
  atLineStart_ = true;
  line.next = offset();
  return true;
}

std::int64_t PieceCursor::SkipHole() {
  // Only a hole of many lines is worth it.
  constexpr std::uint64_t kLeast = 64 * kBlockreadLineChars;
  if (mode_ != ReadMode::Blockread) return 0;
  const std::uint64_t at = offset();
  const std::uint64_t data = std::min(source_.DataFrom(at), dataEnd_);
  if (data < at + kLeast) return 0;
  // The bytes up to `data` are zeros: no line end among them, each line 160 of them; the last
  // line before the data is cut as usual.
  const std::int64_t lines = static_cast<std::int64_t>((data - at) / kBlockreadLineChars) - 1;
  bufferAt_ = at + static_cast<std::uint64_t>(lines) * kBlockreadLineChars;
  pos_ = end_ = 0;
  atDataEnd_ = bufferAt_ >= dataEnd_;
  atLineStart_ = false;
  return lines;
}

std::uint64_t FirstLineStart(const TextSource& source, std::uint64_t at, std::uint64_t until, std::uint64_t dataEnd) {
  if (at == 0) return 0;
  std::vector<std::uint8_t> block(std::size_t{1} << 16);
  for (std::uint64_t from = at - 1; from < until && from < dataEnd;) {
    // A hole holds no line end.
    if (std::uint64_t data = source.DataFrom(from); data > from) {
      from = data;
      continue;
    }
    std::size_t n = source.ReadAt(block.data(), block.size(), from);
    if (n == 0) break;
    for (std::size_t i = 0; i < n; ++i) {
      if (block[i] != kLf && block[i] != kCr) continue;
      std::uint64_t start = from + i + 1;
      if (start < at) continue;
      if (block[i] == kCr) {
        if (i + 1 < n) {
          if (block[i + 1] == kLf) continue;  // the line ends after the LF
        } else if (start < dataEnd) {
          std::uint8_t after = 0;
          if (source.ReadAt(&after, 1, start) == 1 && after == kLf) continue;
        }
      }
      return start < until ? start : until;
    }
    from += n;
  }
  return until;
}

}  // namespace sivo
