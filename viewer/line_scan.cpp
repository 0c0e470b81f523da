#include "viewer/line_scan.h"

#include <immintrin.h>

#include <array>
#include <cstring>

#include "platform/types/ascii_case.h"
#include "viewer/cpu_features.h"

namespace sivo {

namespace {

constexpr int kSpanLines = 1024;  // lines scanned as one piece at most
constexpr std::ptrdiff_t kMaxGap = 8;  // bytes between two lines of one piece (length, CR, LF)

// Folds a to z to A to Z in 16 or 32 bytes at once: c + 31 puts 'a'..'z' at -128..-103.
inline __m128i Fold16(__m128i c) {
  __m128i shifted = _mm_add_epi8(c, _mm_set1_epi8(31));
  __m128i lower = _mm_cmpgt_epi8(_mm_set1_epi8(-102), shifted);
  return _mm_sub_epi8(c, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
}

__attribute__((target("avx2"))) inline __m256i Fold32(__m256i c) {
  __m256i shifted = _mm256_add_epi8(c, _mm256_set1_epi8(31));
  __m256i lower = _mm256_cmpgt_epi8(_mm256_set1_epi8(-102), shifted);
  return _mm256_sub_epi8(c, _mm256_and_si256(lower, _mm256_set1_epi8(0x20)));
}

inline std::uint8_t Fold(std::uint8_t c) { return pc::UpCaseAscii(c); }

// The places left over after the vector steps, one by one.
template <bool kFold, typename Take>
void CandidatesTail(const std::uint8_t* data, std::size_t q, std::size_t limit, std::string_view pattern,
                    Take&& take) {
  const std::size_t last = pattern.size() - 1;
  for (; q < limit; ++q) {
    std::uint8_t a = data[q], b = data[q + last];
    if (kFold) a = Fold(a), b = Fold(b);
    if (a == static_cast<std::uint8_t>(pattern[0]) && b == static_cast<std::uint8_t>(pattern[last]))
      if (!take(q)) return;
  }
}

// The places q in [from, limit) where the pattern's first and last characters fit (folded when
// the search ignores case), in rising order; each found place is handed to take, which returns
// false to stop. data[q + m - 1] must be readable for every such q.
template <bool kFold, typename Take>
__attribute__((target("avx2"))) void Candidates32(const std::uint8_t* data, std::size_t from, std::size_t limit,
                                                    std::string_view pattern, Take&& take) {
  const std::size_t last = pattern.size() - 1;
  const __m256i first = _mm256_set1_epi8(pattern[0]), final = _mm256_set1_epi8(pattern[last]);
  std::size_t q = from;
  for (; q + 32 <= limit; q += 32) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + q));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + q + last));
    if constexpr (kFold) {
      a = Fold32(a);
      b = Fold32(b);
    }
    auto mask = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, final))));
    while (mask) {
      if (!take(q + static_cast<std::size_t>(__builtin_ctz(mask)))) return;
      mask &= mask - 1;
    }
  }
  CandidatesTail<kFold>(data, q, limit, pattern, take);
}

template <bool kFold, typename Take>
void Candidates16(const std::uint8_t* data, std::size_t from, std::size_t limit, std::string_view pattern,
                  Take&& take) {
  const std::size_t last = pattern.size() - 1;
  const __m128i first = _mm_set1_epi8(pattern[0]), final = _mm_set1_epi8(pattern[last]);
  std::size_t q = from;
  for (; q + 16 <= limit; q += 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + q + last));
    if constexpr (kFold) {
      a = Fold16(a);
      b = Fold16(b);
    }
    auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final))));
    while (mask) {
      if (!take(q + static_cast<std::size_t>(__builtin_ctz(mask)))) return;
      mask &= mask - 1;
    }
  }
  CandidatesTail<kFold>(data, q, limit, pattern, take);
}

template <bool kFold>
bool MatchesAt(const std::uint8_t* at, std::string_view pattern) {
  if constexpr (!kFold) return std::memcmp(at, pattern.data(), pattern.size()) == 0;
  for (std::size_t k = 0; k < pattern.size(); ++k)
    if (Fold(at[k]) != static_cast<std::uint8_t>(pattern[k])) return false;
  return true;
}

// One piece: lines [0, n) whose characters begin at base + start[k] and hold length[k] bytes.
struct Piece {
  const std::uint8_t* base;
  std::array<std::uint32_t, kSpanLines> start;
  std::array<std::uint8_t, kSpanLines> length;
  int n = 0;
  std::size_t End() const { return start[static_cast<std::size_t>(n - 1)] + length[static_cast<std::size_t>(n - 1)]; }
};

template <bool kFold>
RunHit ScanPiece(const Piece& piece, std::string_view pattern, bool lastLine) {
  RunHit hit;
  const std::size_t m = pattern.size();
  const std::size_t end = piece.End();
  if (end < m) return hit;
  int k = 0;  // the line the places have reached
  auto take = [&](std::size_t q) {
    while (k < piece.n && q >= piece.start[static_cast<std::size_t>(k)] + piece.length[static_cast<std::size_t>(k)]) ++k;
    if (k >= piece.n) return false;
    const std::size_t lineStart = piece.start[static_cast<std::size_t>(k)];
    if (q < lineStart || q + m > lineStart + piece.length[static_cast<std::size_t>(k)]) return true;
    if (!MatchesAt<kFold>(piece.base + q, pattern)) return true;
    hit = {k, static_cast<int>(q - lineStart) + 1};
    if (!lastLine) return false;
    ++k;  // the first match of this line is known; go on with the next line
    return k < piece.n;
  };
  // A place q needs q + m - 1 inside the piece; the vector loops read up to limit - 1 + m - 1.
  const std::size_t limit = end - m + 1;
  if (HaveAvx2()) Candidates32<kFold>(piece.base, 0, limit, pattern, take);
  else Candidates16<kFold>(piece.base, 0, limit, pattern, take);
  return hit;
}

}  // namespace

RunHit ScanLines(const std::uint8_t* const* slots, int count, std::string_view pattern, bool caseSensitive,
                 bool lastLine) {
  RunHit best;
  if (pattern.empty()) return best;
  static thread_local Piece piece;
  for (int i = 0; i < count;) {
    if (!slots[i]) {
      ++i;
      continue;
    }
    // The lines from i that lie one behind the other.
    piece.base = slots[i] + 1;
    piece.n = 0;
    const std::uint8_t* end = piece.base;
    int j = i;
    for (; j < count && piece.n < kSpanLines; ++j) {
      const std::uint8_t* text = slots[j] ? slots[j] + 1 : nullptr;
      if (!text || text < end || text - end > kMaxGap) break;
      piece.start[static_cast<std::size_t>(piece.n)] = static_cast<std::uint32_t>(text - piece.base);
      piece.length[static_cast<std::size_t>(piece.n)] = slots[j][0];
      ++piece.n;
      end = text + slots[j][0];
    }
    RunHit hit = caseSensitive ? ScanPiece<false>(piece, pattern, lastLine) : ScanPiece<true>(piece, pattern, lastLine);
    if (hit.index >= 0) {
      hit.index += i;
      if (!lastLine) return hit;
      best = hit;
    }
    i = j;
  }
  return best;
}

}  // namespace sivo
