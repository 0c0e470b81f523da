#include "converters/mail/folder_converter.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "converters/mail/letter_start.h"
#include "platform/types/processor_features.h"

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

// The scan works on blocks of 64 bytes: bit i of the mask is set when byte i is an LF.
constexpr std::size_t kBlock = 64;

#if defined(__SSE2__)
inline std::uint64_t LineFeedMask(const char* p) {
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t mask = 0;
  for (int i = 0; i < 4; ++i) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
    mask |= std::uint64_t{bits} << (16 * i);
  }
  return mask;
}
#else
inline std::uint64_t LineFeedMask(const char* p) {
  std::uint64_t mask = 0;
  for (std::size_t i = 0; i < kBlock; ++i) mask |= std::uint64_t{p[i] == '\n'} << i;
  return mask;
}
#endif

// Copies n bytes in pieces of 16, the last one running past n: the caller sees to it that there is
// room at both ends.
inline void CopyOver(char* to, const char* from, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 16) std::memcpy(to + i, from + i, 16);
}

#if defined(__x86_64__)
// The block copy's instructions.
bool HaveBlockCopy() {
  static const bool have = PC_CPU_HAS(AVX512F) && PC_CPU_HAS(AVX512BW) && PC_CPU_HAS(AVX512_VBMI2) &&
                           PC_CPU_HAS(BMI2) && PC_CPU_HAS(POPCNT);
  return have;
}
#endif

// Lines longer than this are written the general way instead of copied into reserved room.
constexpr std::size_t kFastLine = 1024;
// What the fast copy reserves: the line, its overrun and the line end.
constexpr std::size_t kFastRoom = kFastLine + 2 * kBlock + 2;
// The fast path reads two blocks from the start of a line that ends in the block it scans (so up
// to three blocks past the block's start); it stops this far before the end of a chunk.
constexpr std::size_t kScanMargin = 3 * kBlock;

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
      const char* rest = CopyWholeLines(chunk.data(), chunk.data() + chunk.size());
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

FolderConverter::Room FolderConverter::OpenRoom() {
  char* start = out_.Reserve(kFastRoom);
  return {start, start, start == nullptr ? nullptr : start + out_.room()};
}

void FolderConverter::CloseRoom(const Room& room) {
  if (room.start != nullptr) out_.Commit(static_cast<std::size_t>(room.at - room.start));
}

// The bulk of a folder: the LFs of 64 bytes at a time are found at once, and every whole line
// between them is copied with its line end made CR LF. Works from a line start p; stops near the
// end of the chunk and returns the start of the first line it left to the general path. The
// common line (short, not starting with the letter word) is copied straight into room held open
// in the output buffer; any other goes through CopyLine.
const char* FolderConverter::CopyWholeLines(const char* p, const char* end) {
#if defined(__x86_64__)
  if (HaveBlockCopy()) return CopyLinesInBlocks(p, end);
#endif
  return CopyLinesLineByLine(p, end);
}

const char* FolderConverter::CopyLinesLineByLine(const char* p, const char* end) {
  const char* line = p;
  Room room = OpenRoom();
  for (const char* block = p; end - block >= static_cast<std::ptrdiff_t>(kScanMargin); block += kBlock) {
    for (std::uint64_t mask = LineFeedMask(block); mask != 0; mask &= mask - 1) {
      const char* lf = block + std::countr_zero(mask);
      std::size_t n = static_cast<std::size_t>(lf - line);
      if (n != 0 && line[n - 1] == '\r') --n;  // CR LF in: the CR belongs to the line end
      if (n <= kFastLine && *line != kLetterWord.front() && room.end - room.at >= static_cast<std::ptrdiff_t>(kFastRoom)) {
        // Mail lines are shorter than two blocks: one fixed-size copy, no loop and no branch
        // whose way depends on the length.
        if (n <= 2 * kBlock) std::memcpy(room.at, line, 2 * kBlock);
        else CopyOver(room.at, line, n);
        room.at[n] = '\r';
        room.at[n + 1] = '\n';
        room.at += n + 2;
      } else {
        CloseRoom(room);
        CopyLine(line, lf);
        room = OpenRoom();
      }
      line = lf + 1;
    }
  }
  CloseRoom(room);
  return line;
}

#if defined(__x86_64__)
namespace {

constexpr std::uint64_t kSlotsOfBytes = 0xAAAAAAAAAAAAAAAAULL;  // odd bits: the bytes themselves
constexpr std::uint64_t kSlotsOfCrs = 0x5555555555555555ULL;    // even bits: a CR in front

inline std::uint64_t LowBits(unsigned n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

// Copies n (at most 32) bytes to `to` with a CR put in front of each byte flagged in `crs`; the
// count written. Each byte gets two slots in a 64-bit word, a CR slot kept only where one goes in
// front; taking the kept slots in order gives which output bytes are the input's, and the
// expansion places the input bytes there and CRs in the gaps. Writes 64 bytes in any case.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi2,popcnt"))) inline std::size_t
CopyWithCrs(char* to, const char* from, unsigned n, std::uint32_t crs) {
  const std::uint64_t kept = (kSlotsOfBytes & LowBits(2 * n)) | _pdep_u64(crs, kSlotsOfCrs);
  const std::uint64_t isByte = _pext_u64(kSlotsOfBytes, kept);
  const __m512i bytes = _mm512_castsi256_si512(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
  _mm512_storeu_si512(to, _mm512_mask_expand_epi8(_mm512_set1_epi8('\r'), isByte, bytes));
  return static_cast<std::size_t>(_mm_popcnt_u64(kept));
}

}  // namespace

// The bulk of a folder with 512-bit vectors: 64 bytes at a time are copied with a CR put in front
// of every LF that has none, without looking at the lines, up to the first line that starts with
// the letter word's first letter; that line goes through CopyLine, and the blocks go on after
// it. Near the end of the chunk it stops; if that is within a line, the line is left open and
// passing (it starts no letter), and the general path goes on with the rest of it.
__attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi2,popcnt"))) const char* FolderConverter::CopyLinesInBlocks(
    const char* p, const char* end) {
  Room room = OpenRoom();
  if (room.start == nullptr) return CopyLinesLineByLine(p, end);  // a buffer too small for a block
  constexpr std::ptrdiff_t kBlockRoom = 4 * kBlock;
  const __m512i lineFeeds = _mm512_set1_epi8('\n');
  const __m512i crs = _mm512_set1_epi8('\r');
  const __m512i letterStarts = _mm512_set1_epi8(kLetterWord.front());
  const char* at = p;
  std::uint64_t afterLf = 1, afterCr = 0;  // the byte before `at` was an LF, a CR
  while (end - at >= static_cast<std::ptrdiff_t>(kScanMargin)) {
    const __m512i block = _mm512_loadu_si512(at);
    const std::uint64_t lf = _mm512_cmpeq_epi8_mask(block, lineFeeds);
    const std::uint64_t cr = _mm512_cmpeq_epi8_mask(block, crs);
    const std::uint64_t starts = (lf << 1 | afterLf) & _mm512_cmpeq_epi8_mask(block, letterStarts);
    const unsigned n = starts == 0 ? 64 : static_cast<unsigned>(std::countr_zero(starts));
    if (n > 0) {
      if (room.end - room.at < kBlockRoom) {
        CloseRoom(room);
        room = OpenRoom();
      }
      const std::uint64_t insert = lf & ~(cr << 1 | afterCr) & LowBits(n);
      room.at += CopyWithCrs(room.at, at, std::min(n, 32u), static_cast<std::uint32_t>(insert));
      if (n > 32) room.at += CopyWithCrs(room.at, at + 32, n - 32, static_cast<std::uint32_t>(insert >> 32));
      afterLf = lf >> (n - 1) & 1;
      afterCr = cr >> (n - 1) & 1;
      at += n;
    }
    if (starts != 0) {
      const char* lineFeed = FindLineFeed(at, end);
      if (end - lineFeed < static_cast<std::ptrdiff_t>(kBlock)) break;  // CopyLine reads a block past it
      CloseRoom(room);
      CopyLine(at, lineFeed);
      room = OpenRoom();
      at = lineFeed + 1;
      afterLf = 1;
      afterCr = 0;
    }
  }
  if (afterLf == 0) {
    // Within a line: a CR copied last may still turn out to be the line end's, so it is taken
    // back and left to the general path.
    if (afterCr != 0) {
      --room.at;
      --at;
    }
    lineOpen_ = true;
    passing_ = true;
  }
  CloseRoom(room);
  return at;
}
#endif

// One line [line, lf) found by the block scan; at least kBlock bytes after lf are readable.
void FolderConverter::CopyLine(const char* line, const char* lf) {
  std::size_t n = static_cast<std::size_t>(lf - line);
  if (n != 0 && line[n - 1] == '\r') --n;  // CR LF in: the CR belongs to the line end
  if (*line == kLetterWord.front() && IsLetterStart({line, n})) StartLetter();
  char* room = n <= kFastLine ? out_.Reserve(kFastRoom) : nullptr;
  if (room == nullptr) {  // a long line, or a buffer smaller than the room
    out_.Write({line, n});
    out_.Write(kLineEnd);
    return;
  }
  // Most lines are shorter than a block: one fixed-size copy, no loop whose length varies.
  if (n <= kBlock) std::memcpy(room, line, kBlock);
  else CopyOver(room, line, n);
  room[n] = '\r';
  room[n + 1] = '\n';
  out_.Commit(n + 2);
}

void FolderConverter::Finish() {
  FinishLines();
  out_.Flush();
}

void FolderConverter::FinishLines() {
  if (pendingCr_ || lineOpen_) EndLine();
  pendingCr_ = false;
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
