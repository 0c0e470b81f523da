/*
 * Precomputes for every prefix how much of it survives a mismatch, so that Step takes one
 * character at a time and needs no earlier input.
 */
#include "velmora/serial/text_matcher.h"

namespace velmora {

void TextMatcher::Reset(std::string_view text) {
  length_ = text.size() < text_.size() ? text.size() : text_.size();
  text.copy(text_.data(), length_);
  border_[0] = 0;
  if (length_ > 0) border_[1] = 0;
  std::size_t k = 0;
  // For "aab" border_ becomes 0, 0, 1, 0.
  for (std::size_t m = 1; m < length_; ++m) {
    while (k > 0 && text_[m] != text_[k]) k = border_[k];
    if (text_[m] == text_[k]) ++k;
    border_[m + 1] = static_cast<std::uint8_t>(k);
  }
}

std::size_t TextMatcher::Step(std::size_t matched, char c) const {
  if (length_ == 0) return 0;
  // A complete match has no next character to compare, so it goes on from its border.
  if (matched >= length_) matched = border_[length_];
  while (matched > 0 && text_[matched] != c) matched = border_[matched];
  return text_[matched] == c ? matched + 1 : 0;
}

}  // namespace velmora
