#include "platform/console/teletype_copy.h"

#include "platform/types/cp437.h"

namespace pc {

namespace {
constexpr char kEsc = 27;
}  // namespace

void TeletypeCopy::Put(char c) {
  if (!sink_) return;
  switch (static_cast<unsigned char>(c)) {
    case 7:
    case 13: return;
    case 10: return EndLine();
    case 8:
      // A UTF-8 character is taken back whole: its continuation bytes, then its first byte.
      while (!line_.empty() && (static_cast<unsigned char>(line_.back()) & 0xC0) == 0x80) line_.pop_back();
      if (!line_.empty()) line_.pop_back();
      return;
    default: AppendUtf8(line_, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  }
}

void TeletypeCopy::PutStream(std::string_view bytes) {
  if (!sink_) return;
  for (char c : bytes) {
    if (inSequence_) {
      // Parameters and intermediates run up to the final byte, a letter or one of @[\]^_`{|}~.
      if (c >= 0x40 && c <= 0x7E) inSequence_ = false;
      continue;
    }
    if (inEscape_) {
      inEscape_ = false;
      inSequence_ = c == '[';
      continue;
    }
    if (c == kEsc) {
      inEscape_ = true;
      continue;
    }
    Put(c);
  }
}

void TeletypeCopy::EndLine() {
  line_ += '\n';
  sink_(line_);
  line_.clear();
}

void TeletypeCopy::Finish() {
  if (sink_ && !line_.empty()) EndLine();
}

}  // namespace pc
