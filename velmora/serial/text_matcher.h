#pragma once
// Progress through one awaited text as characters arrive. On a mismatch it falls back to the
// longest beginning of the text that the characters received so far end with, so a text is
// recognised wherever it arrives (waiting for "ab" succeeds on "aab"). No allocation.
#include <array>
#include <cstdint>
#include <string_view>

namespace velmora {

class TextMatcher {
public:
  TextMatcher() = default;
  explicit TextMatcher(std::string_view text) { Reset(text); }

  void Reset(std::string_view text);
  // The matched count after character c, from matched (below size()).
  std::size_t Step(std::size_t matched, char c) const;
  std::size_t size() const { return length_; }
  char first() const { return text_[0]; }

private:
  std::array<char, 255> text_{};
  std::array<std::uint8_t, 256> border_{};  // border_[m]: longest proper border of text[0..m)
  std::size_t length_ = 0;
};

}  // namespace velmora
