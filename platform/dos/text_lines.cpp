#include "platform/dos/text_lines.h"

#include <cstring>

#include "platform/types/cp437.h"

namespace pc {

std::string PrepareText(std::string bytes, bool convertUtf8) {
  if (const void* z = std::memchr(bytes.data(), kCtrlZ, bytes.size()))
    bytes.resize(static_cast<std::size_t>(static_cast<const char*>(z) - bytes.data()));
  if (convertUtf8 && IsUtf8WithNonAscii(bytes)) return Utf8ToCp437(bytes);
  return bytes;
}

std::size_t LineLength(std::string_view text, std::size_t pos) {
  const char* p = text.data() + pos;
  const char* end = text.data() + text.size();
  while (p != end && *p != '\r' && *p != '\n') ++p;
  return static_cast<std::size_t>(p - (text.data() + pos));
}

Str255 TakeLine(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return {};
  std::size_t length = LineLength(text, pos);
  Str255 line(text.substr(pos, length));  // Str255 keeps the first 255
  pos += length;
  if (pos < text.size()) {
    bool crLf = text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n';
    pos += crLf ? 2 : 1;
  }
  return line;
}

}  // namespace pc
