#include "converters/mail/folder_converter.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "converters/mail/letter_start.h"

namespace quernel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
const std::string kSeparatorLine = std::string(kSeparatorLength, '-') + "\r\n";

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
constexpr std::uint64_t kLineFeeds = kOnes * '\n';

// Flags the LF bytes of a word: the lowest flagged byte is exactly the first LF (flags above it
// may be false).
inline std::uint64_t LineFeedFlags(std::uint64_t word) {
  std::uint64_t x = word ^ kLineFeeds;
  return (x - kOnes) & ~x & kHighs;
}

// The index (0..7) of the lowest flagged byte; flags must not be 0.
inline unsigned FirstFlagged(std::uint64_t flags) {
  int bit = std::endian::native == std::endian::little ? std::countr_zero(flags) : std::countl_zero(flags);
  return static_cast<unsigned>(bit) >> 3;
}

inline std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// The index (0..7) of the first LF among the eight bytes at p, or 8 when there is none.
inline unsigned LineFeedInWord(const char* p) {
  std::uint64_t flags = LineFeedFlags(LoadWord(p));
  return flags == 0 ? 8 : FirstFlagged(flags);
}

// The first LF in [p, end), or end.
const char* FindLineFeed(const char* p, const char* end) {
  for (; end - p >= 8; p += 8)
    if (unsigned k = LineFeedInWord(p); k < 8) return p + k;
  while (p < end && *p != '\n') ++p;
  return p;
}

// Room the fast copy asks of the output buffer for one line; longer lines take the general path.
constexpr std::size_t kFastLineRoom = 1024;

}  // namespace

FolderConverter::FolderConverter(OutputBuffer& out, LetterCallback onLetter)
    : out_(out), onLetter_(std::move(onLetter)) {}

void FolderConverter::Feed(std::string_view chunk) {
  if (chunk.empty()) return;
  if (pendingCr_) {
    pendingCr_ = false;
    if (chunk.front() == '\n') {
      EndLine();
      chunk.remove_prefix(1);
    } else {
      AddToLine("\r");
    }
  }
  while (!chunk.empty()) {
    if (!lineOpen_) {
      const char* rest = CopyPlainLines(chunk.data(), chunk.data() + chunk.size());
      chunk.remove_prefix(static_cast<std::size_t>(rest - chunk.data()));
      if (chunk.empty()) break;
    }
    const char* end = chunk.data() + chunk.size();
    const char* lf = FindLineFeed(chunk.data(), end);
    if (lf == end) {
      std::string_view piece = chunk;
      if (piece.back() == '\r') {
        pendingCr_ = true;
        piece.remove_suffix(1);
      }
      AddToLine(piece);
      return;
    }
    std::size_t n = static_cast<std::size_t>(lf - chunk.data());
    std::string_view line = chunk.substr(0, n);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineOpen_) {
      AddToLine(line);
      EndLine();
    } else {
      WholeLine(line);
    }
    chunk.remove_prefix(n + 1);
  }
}

// The bulk of a folder: lines that cannot start a letter (their first byte is no 'F') are copied
// eight bytes at a time while they are searched for their LF, and the LF becomes CR LF in place.
// Stops at a line that begins with 'F', a line too long for the room, or the last bytes of the
// chunk, and returns where it stopped; bytes copied for a line it gives up on are not committed.
const char* FolderConverter::CopyPlainLines(const char* p, const char* end) {
  while (end - p >= 8 && *p != kLetterWord.front()) {
    char* room = out_.Reserve(kFastLineRoom);
    if (room == nullptr) return p;  // a buffer smaller than the room: everything the general way
    char* const roomEnd = room + kFastLineRoom - 2;
    const char* line = p;
    char* o = room;
    for (;;) {
      if (end - p < 8 || roomEnd - o < 8) return line;
      std::uint64_t word = LoadWord(p);
      std::memcpy(o, &word, 8);
      std::uint64_t flags = LineFeedFlags(word);
      if (flags != 0) {
        unsigned k = FirstFlagged(flags);
        p += k;
        o += k;
        break;
      }
      p += 8;
      o += 8;
    }
    if (o > room && o[-1] == '\r') --o;  // CR LF in: the CR belongs to the line end
    o[0] = '\r';
    o[1] = '\n';
    out_.Commit(static_cast<std::size_t>(o + 2 - room));
    ++p;
  }
  return p;
}

void FolderConverter::Finish() {
  if (pendingCr_ || lineOpen_) EndLine();
  pendingCr_ = false;
  out_.Flush();
}

// The common case: a line that lies wholly inside one chunk is decided and copied in one go.
void FolderConverter::WholeLine(std::string_view line) {
  if (IsLetterStart(line)) StartLetter();
  if (char* room = out_.Reserve(line.size() + kLineEnd.size())) {
    std::memcpy(room, line.data(), line.size());
    room[line.size()] = '\r';
    room[line.size() + 1] = '\n';
    out_.Commit(line.size() + kLineEnd.size());
  } else {
    out_.Write(line);
    out_.Write(kLineEnd);
  }
}

// A line that runs across chunks: pass its bytes on as soon as it is clear that it starts no
// letter; hold them while it still might.
void FolderConverter::AddToLine(std::string_view piece) {
  lineOpen_ = true;
  if (passing_) {
    out_.Write(piece);
    return;
  }
  held_.append(piece);
  if (held_.size() < kLetterWord.size()) return;
  if (!std::string_view(held_).starts_with(kLetterWord)) {
    Pass();
    return;
  }
  if (std::string_view(held_).find(kHeaderWord, searchedUpTo_) != std::string_view::npos) {
    Pass();
    return;
  }
  // A "From:" may still be completed by the next piece: search its last characters again.
  searchedUpTo_ = held_.size() - (kHeaderWord.size() - 1);
}

void FolderConverter::Pass() {
  passing_ = true;
  out_.Write(held_);
  held_.clear();
  searchedUpTo_ = 0;
}

void FolderConverter::EndLine() {
  if (!passing_) WholeLine(held_);
  else out_.Write(kLineEnd);
  held_.clear();
  searchedUpTo_ = 0;
  passing_ = false;
  lineOpen_ = false;
}

void FolderConverter::StartLetter() {
  ++letters_;
  if (onLetter_) onLetter_(letters_);
  out_.Write(kSeparatorLine);
}

}  // namespace quernel
