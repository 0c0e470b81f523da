/*
 * Characters gather as UTF-8 in one pending line, which a line feed or Finish hands to the sink.
 * Put takes single characters; PutStream goes through the ANSI parser, whose actions write to the
 * same line.
 */
#include "platform/console/teletype_copy.h"

#include "platform/types/cp437.h"

namespace pc {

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
  if (sink_) parser_.Write(bytes, actions_);
}

void TeletypeCopy::StreamActions::PrintUnicode(char32_t ch) { AppendUtf8(copy_.line_, ch); }

void TeletypeCopy::EndLine() {
  line_ += '\n';
  sink_(line_);
  // The sink got a view into line_, so it must copy what it keeps.
  line_.clear();
}

void TeletypeCopy::Finish() {
  if (sink_ && !line_.empty()) EndLine();
}

}  // namespace pc
