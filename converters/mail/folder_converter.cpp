#include "converters/mail/folder_converter.h"

#include <cstring>

#include "converters/mail/letter_start.h"

namespace quernel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
const std::string kSeparatorLine = std::string(kSeparatorLength, '-') + "\r\n";

}  // namespace

FolderConverter::FolderConverter(OutputBuffer& out, LetterCallback onLetter)
    : out_(out), onLetter_(std::move(onLetter)) {}

void FolderConverter::Feed(std::string_view chunk) {
  if (chunk.empty()) return;
  if (pendingCr_) {
    pendingCr_ = false;
    if (chunk.front() == '\n') {
      EndLine();
      chunk.remove_prefix(1);
    } else {
      AddToLine("\r");
    }
  }
  while (!chunk.empty()) {
    const void* lf = std::memchr(chunk.data(), '\n', chunk.size());
    if (lf == nullptr) {
      std::string_view piece = chunk;
      if (piece.back() == '\r') {
        pendingCr_ = true;
        piece.remove_suffix(1);
      }
      AddToLine(piece);
      return;
    }
    std::size_t n = static_cast<std::size_t>(static_cast<const char*>(lf) - chunk.data());
    std::string_view line = chunk.substr(0, n);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (lineOpen_) {
      AddToLine(line);
      EndLine();
    } else {
      WholeLine(line);
    }
    chunk.remove_prefix(n + 1);
  }
}

void FolderConverter::Finish() {
  if (pendingCr_ || lineOpen_) EndLine();
  pendingCr_ = false;
  out_.Flush();
}

// The common case: a line that lies wholly inside one chunk is decided and copied in one go.
void FolderConverter::WholeLine(std::string_view line) {
  if (IsLetterStart(line)) StartLetter();
  out_.Write(line);
  out_.Write(kLineEnd);
}

// A line that runs across chunks: pass its bytes on as soon as it is clear that it starts no
// letter; hold them while it still might.
void FolderConverter::AddToLine(std::string_view piece) {
  lineOpen_ = true;
  if (passing_) {
    out_.Write(piece);
    return;
  }
  held_.append(piece);
  if (held_.size() < kLetterWord.size()) return;
  if (!std::string_view(held_).starts_with(kLetterWord)) {
    Pass();
    return;
  }
  if (std::string_view(held_).find(kHeaderWord, searchedUpTo_) != std::string_view::npos) {
    Pass();
    return;
  }
  // A "From:" may still be completed by the next piece: search its last characters again.
  searchedUpTo_ = held_.size() - (kHeaderWord.size() - 1);
}

void FolderConverter::Pass() {
  passing_ = true;
  out_.Write(held_);
  held_.clear();
  searchedUpTo_ = 0;
}

void FolderConverter::EndLine() {
  if (!passing_) WholeLine(held_);
  else out_.Write(kLineEnd);
  held_.clear();
  searchedUpTo_ = 0;
  passing_ = false;
  lineOpen_ = false;
}

void FolderConverter::StartLetter() {
  ++letters_;
  if (onLetter_) onLetter_(letters_);
  out_.Write(kSeparatorLine);
}

}  // namespace quernel
