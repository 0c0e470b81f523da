/*
 * Turns bytes pulled from a source into lines. The constructor gathers the start and settles the
 * encoding once, and later pieces follow that decision. When the current piece is used up, More
 * has ReadPiece append raw bytes to the carried ones and Prepare convert them. NextView and AtEnd
 * both rest on More, so even asking for the end may read from the source.
 */
#include "platform/dos/text_lines.h"

#include <algorithm>
#include <cstring>

#include "platform/types/cp437.h"

namespace pc {

std::size_t CutUtf8Tail(std::string_view bytes) {
  // Three bytes back suffice, as the longest character has four and a cut one lacks at least one.
  // For a tail of E2 94, the second step finds the lead E2 with length 3, more than the 2 bytes
  // present, and gives 2.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: the lead is further back
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? back : 0;
  }
  return 0;
}

bool ReadAsUtf8(std::string_view start, bool whole) {
  start = start.substr(0, kUtf8JudgedBytes);
  std::size_t tail = whole ? 0 : CutUtf8Tail(start);
  std::string_view body = start.substr(0, start.size() - tail);
  if (IsUtf8WithNonAscii(body)) return true;
  // All ASCII before a character cut short: that character is the non-ASCII one.
  return tail > 0 && std::all_of(body.begin(), body.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

TextReader::TextReader(Source source, std::size_t pieceSize, bool convertUtf8)
    : source_(std::move(source)), pieceSize_(std::max<std::size_t>(pieceSize, 1)), ended_(false) {
  std::string start;
  while (!ended_ && start.size() < kUtf8JudgedBytes) ReadPiece(start);
  // Bytes beyond the judged range mean that a character cut at its border may go on, so the start
  // is then not the whole text.
  utf8_ = convertUtf8 && ReadAsUtf8(start, ended_ && start.size() <= kUtf8JudgedBytes);
  if (utf8_ && start.starts_with(kUtf8ByteOrderMark)) start.erase(0, kUtf8ByteOrderMark.size());
  Prepare(std::move(start));
}

void TextReader::ReadPiece(std::string& raw) {
  std::size_t at = raw.size();
  raw.resize(at + pieceSize_);
  std::size_t got = source_(raw.data() + at, pieceSize_);
  if (got < pieceSize_) ended_ = true;
  raw.resize(at + got);
  // Only the new bytes are searched; what was carried over is part of a UTF-8 character and cannot
  // hold a Ctrl-Z.
  if (const void* z = std::memchr(raw.data() + at, kCtrlZ, got)) {
    raw.resize(static_cast<std::size_t>(static_cast<const char*>(z) - raw.data()));
    ended_ = true;
  }
}

void TextReader::Prepare(std::string raw) {
  if (utf8_) {
    // At the end nothing can complete a cut character, so it is left in the text for the
    // conversion instead of being carried.
    std::size_t tail = ended_ ? 0 : CutUtf8Tail(raw);
    carry_.assign(raw, raw.size() - tail);
    raw.resize(raw.size() - tail);
    Utf8ToCp437InPlace(raw);
  }
  text_ = std::move(raw);
  pos_ = 0;
}

bool TextReader::More() {
  // A loop, because a piece may hold nothing but the start of a character: with pieces of one
  // byte, C3 goes to carry_ and text_ stays empty.
  while (pos_ == text_.size() && !ended_) {
    std::string raw = std::move(carry_);
    carry_.clear();
    ReadPiece(raw);
    Prepare(std::move(raw));
  }
  return pos_ < text_.size();
}

namespace {

// The first CR or LF at or after pos, or npos: two memchr scans (an LF, then a CR before it), as
// std::string::find_first_of looks up each byte of the text in its set one call at a time.
std::size_t FindLineEnd(const std::string& text, std::size_t pos) {
  const char* from = text.data() + pos;
  std::size_t left = text.size() - pos;
  const void* lf = std::memchr(from, '\n', left);
  std::size_t span = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : left;
  const void* cr = std::memchr(from, '\r', span);
  if (cr) return pos + static_cast<std::size_t>(static_cast<const char*>(cr) - from);
  return lf ? pos + span : std::string::npos;
}

}  // namespace

std::string_view TextReader::NextView() {
  line_.clear();
  while (More()) {
    std::size_t end = FindLineEnd(text_, pos_);
    std::size_t stop = end == std::string::npos ? text_.size() : end;
    // Once the line is full, room is 0 and the rest is passed over without being stored.
    std::size_t room = Str255::kMax - line_.size();
    line_.append(text_, pos_, std::min(stop - pos_, room));
    pos_ = stop;
    if (end == std::string::npos) continue;
    bool cr = text_[pos_++] == '\r';
    // More may replace text_ here, which brings in an LF that begins the next piece; the line is
    // already copied to line_.
    if (cr && More() && text_[pos_] == '\n') ++pos_;
    break;
  }
  return line_;
}

}  // namespace pc
