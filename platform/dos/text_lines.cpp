#include "platform/dos/text_lines.h"

#include <algorithm>
#include <cstring>

#include "platform/types/cp437.h"

namespace pc {

std::string PrepareText(std::string bytes, bool convertUtf8) {
  if (const void* z = std::memchr(bytes.data(), kCtrlZ, bytes.size()))
    bytes.resize(static_cast<std::size_t>(static_cast<const char*>(z) - bytes.data()));
  if (convertUtf8 && IsUtf8WithNonAscii(bytes)) {
    // The byte-order mark some editors put in front of UTF-8 is no character of the text.
    if (bytes.starts_with(kUtf8ByteOrderMark)) bytes.erase(0, kUtf8ByteOrderMark.size());
    Utf8ToCp437InPlace(bytes);
  }
  return bytes;
}

LineReader::LineReader(std::string_view text)
    : text_(text), nextCr_(Find('\r')), nextLf_(Find('\n')) {}

std::size_t LineReader::Find(char c) const {
  const void* hit = std::memchr(text_.data() + pos_, c, text_.size() - pos_);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data())
             : text_.size();
}

Str255 LineReader::Next() { return Str255(NextView()); }

std::string_view LineReader::NextView() {
  if (AtEnd()) return {};
  if (nextCr_ < pos_) nextCr_ = Find('\r');
  if (nextLf_ < pos_) nextLf_ = Find('\n');
  std::size_t end = std::min(nextCr_, nextLf_);
  std::string_view line = text_.substr(pos_, std::min(end - pos_, Str255::kMax));
  pos_ = end;
  if (pos_ < text_.size()) {
    bool crLf = text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n';
    pos_ += crLf ? 2 : 1;
  }
  return line;
}

}  // namespace pc
