#include "viewer/line_ends.h"

#include <immintrin.h>

namespace sivo {

namespace {

// Bit k set when data[k] is a CR or an LF, for the 64 bytes at data.
inline std::uint64_t Mask64Sse2(const std::uint8_t* data) {
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  std::uint64_t mask = 0;
  for (int k = 0; k < 4; ++k) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * k));
    __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf));
    mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(hit))) << (16 * k);
  }
  return mask;
}

__attribute__((target("avx2"), always_inline)) inline std::uint64_t Bits32Avx2(const std::uint8_t* data) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
  const __m256i cr = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r'));
  const __m256i hit = _mm256_or_si256(cr, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
}

__attribute__((target("avx2"), always_inline)) inline std::uint64_t Mask64Avx2(const std::uint8_t* data) {
  return Bits32Avx2(data) | Bits32Avx2(data + 32) << 32;
}

// The rest of a piece, shorter than 64 bytes.
std::uint64_t MaskTail(const std::uint8_t* data, std::size_t n) {
  std::uint64_t mask = 0;
  for (std::size_t k = 0; k < n; ++k)
    if (data[k] == '\r' || data[k] == '\n') mask |= std::uint64_t{1} << k;
  return mask;
}

// Writes the offsets of mask's bits (base + bit) at out; returns the new end of the list. The
// first two are written whatever the count, so that a group of text with no more than two line
// ends (the usual one) takes no branch that depends on the text.
__attribute__((always_inline)) inline std::uint16_t* Flatten(std::uint64_t mask, std::size_t base, std::uint16_t* out) {
  const int count = __builtin_popcountll(mask);
  std::uint16_t* next = out + count;
  auto one = [&](std::uint64_t bits) {
    *out++ = static_cast<std::uint16_t>(base + static_cast<std::size_t>(__builtin_ctzll(bits)));
    mask &= mask - 1;
  };
  constexpr std::uint64_t kTop = std::uint64_t{1} << 63;  // keeps the count of trailing zeros defined
  one(mask | kTop);
  one(mask | kTop);
  if (count > 2)
    while (mask) one(mask);
  return next;
}

// The same walk with either way of taking a group's bits.
__attribute__((target("avx2,popcnt,bmi"))) std::size_t FindAvx2(const std::uint8_t* data, std::size_t from,
                                                              std::size_t end, std::uint16_t* out) {
  std::uint16_t* w = out;
  std::size_t at = from;
  for (; at + 64 <= end; at += 64) w = Flatten(Mask64Avx2(data + at), at, w);
  if (at < end) w = Flatten(MaskTail(data + at, end - at), at, w);
  return static_cast<std::size_t>(w - out);
}

std::size_t FindSse2(const std::uint8_t* data, std::size_t from, std::size_t end, std::uint16_t* out) {
  std::uint16_t* w = out;
  std::size_t at = from;
  for (; at + 64 <= end; at += 64) w = Flatten(Mask64Sse2(data + at), at, w);
  if (at < end) w = Flatten(MaskTail(data + at, end - at), at, w);
  return static_cast<std::size_t>(w - out);
}

}  // namespace

std::size_t FindLineEnds(const std::uint8_t* data, std::size_t from, std::size_t end, std::uint16_t* out,
                         bool wide) {
  return wide ? FindAvx2(data, from, end, out) : FindSse2(data, from, end, out);
}

}  // namespace sivo
