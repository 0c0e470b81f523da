#pragma once
// Finds the next of up to three byte values in a piece of text, 64 bytes at a time: the line ends
// of a loader's piece without a call per line. The positions asked for must not go backwards, and
// bytes from the next position asked for on must not change (the bits of 64 bytes are taken at once).
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sivo {

class ByteScan {
public:
  ByteScan(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t a, std::uint8_t b, std::uint8_t c)
      : end_(end), a_(a), b_(b), c_(c), base_(begin), found_(begin) {
    mask_ = begin < end ? MaskAt(begin) : 0;
    found_ = Next();
  }

  // The first of the bytes at or after p; end when there is none.
  const std::uint8_t* From(const std::uint8_t* p) {
    while (found_ < p) found_ = Next();
    return found_;
  }

private:
  // The next of the bytes in order, taking the bits of 64 bytes at a time.
  const std::uint8_t* Next() {
    while (mask_ == 0) {
      base_ += 64;
      if (base_ >= end_) return end_;
      mask_ = MaskAt(base_);
    }
    const std::uint8_t* hit = base_ + __builtin_ctzll(mask_);
    mask_ &= mask_ - 1;
    return hit;
  }

  // Bit k set when byte base[k] is one of the three (bytes past the end never are).
  std::uint64_t MaskAt(const std::uint8_t* base) const {
    std::size_t n = static_cast<std::size_t>(end_ - base);
#if defined(__SSE2__)
    if (n >= 64) {
      const __m128i a = _mm_set1_epi8(static_cast<char>(a_));
      const __m128i b = _mm_set1_epi8(static_cast<char>(b_));
      const __m128i c = _mm_set1_epi8(static_cast<char>(c_));
      auto bits = [&](int k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 16 * k));
        __m128i e = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_cmpeq_epi8(v, b)), _mm_cmpeq_epi8(v, c));
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(e)));
      };
      return bits(0) | bits(1) << 16 | bits(2) << 32 | bits(3) << 48;
    }
#endif
    if (n > 64) n = 64;
    std::uint64_t m = 0;
    for (std::size_t k = 0; k < n; ++k) {
      std::uint8_t x = base[k];
      if (x == a_ || x == b_ || x == c_) m |= std::uint64_t{1} << k;
    }
    return m;
  }

  const std::uint8_t* end_;
  std::uint8_t a_, b_, c_;
  const std::uint8_t* base_;    // the 64 bytes whose bits are held
  std::uint64_t mask_;          // their bits not yet handed out
  const std::uint8_t* found_;   // the last one handed out
};

}  // namespace sivo
