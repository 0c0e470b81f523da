#include "platform/dos/text_file.h"

#include <algorithm>

#include "platform/dos/file_ops.h"
#include "platform/dos/host_file.h"
#include "platform/dos/text_lines.h"
#include "platform/types/cp437.h"

namespace pc {

// A file open for reading holds one piece of its text at a time (read in pieces of the caller's
// size; at open, the start that decides the encoding); one open for writing holds the caller-sized
// buffer of what is not written out yet.
struct TextFile::Impl {
  int fd = -1;
  bool writing = false;
  std::size_t bufferSize = 128;
  std::string text;  // reading: the current piece, prepared; writing: the pending bytes
  // Reading only:
  std::size_t pos = 0;  // in text
  bool utf8 = false;
  bool ended = false;  // the file has no more text (its end, or a Ctrl-Z)
  std::string carry;   // the start of a UTF-8 character that the previous piece cut short

  // Appends the next piece of the file's bytes to raw, up to a Ctrl-Z.
  void ReadPiece(std::string& raw) {
    std::size_t at = raw.size();
    raw.resize(at + bufferSize);
    std::size_t got = hostfile::ReadSome(fd, raw.data() + at, bufferSize);
    if (got < bufferSize) ended = true;
    raw.resize(at + got);
    if (std::size_t z = raw.find(kCtrlZ, at); z != std::string::npos) {
      raw.resize(z);
      ended = true;
    }
  }

  // Makes raw bytes the current piece.
  void Prepare(std::string raw) {
    if (utf8) {
      std::size_t tail = ended ? 0 : CutUtf8Tail(raw);
      carry.assign(raw, raw.size() - tail);
      raw.resize(raw.size() - tail);
      Utf8ToCp437InPlace(raw);
    }
    text = std::move(raw);
    pos = 0;
  }

  // At open: reads the start, judges the encoding by it, and makes it the first piece.
  void Start(bool convertUtf8) {
    std::string start;
    while (!ended && start.size() < kUtf8JudgedBytes) ReadPiece(start);
    utf8 = convertUtf8 && ReadAsUtf8(start, ended && start.size() <= kUtf8JudgedBytes);
    if (utf8 && start.starts_with(kUtf8ByteOrderMark)) start.erase(0, kUtf8ByteOrderMark.size());
    Prepare(std::move(start));
  }

  // True while text remains; reads the next piece when the current one is used up.
  bool More() {
    while (pos == text.size() && !ended) {
      std::string raw = std::move(carry);
      carry.clear();
      ReadPiece(raw);
      Prepare(std::move(raw));
    }
    return pos < text.size();
  }

  // A line ends at CR LF, a lone CR or a lone LF; only its first 255 characters are kept.
  Str255 NextLine() {
    Str255 line;
    while (More()) {
      std::size_t end = text.find_first_of("\r\n", pos);
      std::size_t stop = end == std::string::npos ? text.size() : end;
      line.Append(std::string_view(text).substr(pos, stop - pos));
      pos = stop;
      if (end == std::string::npos) continue;
      bool cr = text[pos++] == '\r';
      if (cr && More() && text[pos] == '\n') ++pos;
      break;
    }
    return line;
  }
};

TextFile::~TextFile() { Close(); }

bool TextFile::OpenRead(std::string_view name, std::size_t bufferSize, TextEncoding encoding) {
  Close();
  int fd = hostfile::Open(ResolveName(name), hostfile::Mode::Read);
  if (fd < 0) return false;
  impl_ = new Impl{fd, false, std::max<std::size_t>(bufferSize, 1)};
  impl_->Start(encoding == TextEncoding::UserText);
  return true;
}

bool TextFile::Create(std::string_view name, std::size_t bufferSize) {
  return OpenForWriting(name, bufferSize, false);
}

bool TextFile::Append(std::string_view name, std::size_t bufferSize) {
  return OpenForWriting(name, bufferSize, true);
}

bool TextFile::OpenForWriting(std::string_view name, std::size_t bufferSize, bool append) {
  Close();
  int fd =
      hostfile::Open(ResolveName(name), append ? hostfile::Mode::Append : hostfile::Mode::Create);
  if (fd < 0) return false;
  if (append) hostfile::CutTrailingCtrlZ(fd);
  impl_ = new Impl{fd, true, std::max<std::size_t>(bufferSize, 1)};
  impl_->text.reserve(impl_->bufferSize);
  return true;
}

bool TextFile::IsOpen() const { return impl_ != nullptr; }

Str255 TextFile::ReadLine() {
  if (!impl_ || impl_->writing) return {};
  return impl_->NextLine();
}

bool TextFile::Eof() { return !impl_ || impl_->writing || !impl_->More(); }

void TextFile::Write(std::string_view text) {
  if (!impl_ || !impl_->writing) return;
  impl_->text.append(text);
  if (impl_->text.size() >= impl_->bufferSize) Flush();
}

void TextFile::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextFile::Flush() {
  if (!impl_ || !impl_->writing || impl_->text.empty()) return;
  hostfile::WriteAll(impl_->fd, impl_->text.data(), impl_->text.size());
  impl_->text.clear();
}

void TextFile::Close() {
  if (!impl_) return;
  Flush();
  hostfile::CloseFd(impl_->fd);
  delete impl_;
  impl_ = nullptr;
}

}  // namespace pc
