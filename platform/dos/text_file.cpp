#include "platform/dos/text_file.h"

#include <algorithm>

#include "platform/dos/file_ops.h"
#include "platform/dos/host_file.h"
#include "platform/dos/text_lines.h"

namespace pc {

// A file open for reading holds one piece of its text at a time (read in pieces of the caller's
// size; at open, the start that decides the encoding); one open for writing holds the caller-sized
// buffer of what is not written out yet.
// Reading takes at least a page at a time: a DOS text buffer of 128 bytes would otherwise cost a
// system call per 128 bytes, and a page is still a small piece of the text.
constexpr std::size_t kMinReadPiece = 4096;

struct TextFile::Impl {
  int fd = -1;
  bool writing = false;
  std::size_t bufferSize = 128;
  std::string pending;  // writing
  std::string name;     // writing: as opened, for the write-failure notice
  TextReader reader;    // reading
};

TextFile::~TextFile() { Close(); }

bool TextFile::OpenRead(std::string_view name, std::size_t bufferSize, TextEncoding encoding) {
  Close();
  writeFailed_ = false;
  int fd = hostfile::Open(ResolveName(name), hostfile::Mode::Read);
  if (fd < 0) return false;
  impl_ = new Impl{fd, false, std::max<std::size_t>(bufferSize, kMinReadPiece)};
  auto read = [fd](char* buffer, std::size_t n) { return hostfile::ReadSome(fd, buffer, n); };
  impl_->reader = TextReader(read, impl_->bufferSize, encoding == TextEncoding::UserText);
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
  impl_ = new Impl{fd, true, std::max<std::size_t>(bufferSize, 1), {}, std::string(name)};
  writeFailed_ = false;
  impl_->pending.reserve(impl_->bufferSize);
  return true;
}

bool TextFile::IsOpen() const { return impl_ != nullptr; }

Str255 TextFile::ReadLine() {
  if (!impl_ || impl_->writing) return {};
  return impl_->reader.Next();
}

bool TextFile::Eof() { return !impl_ || impl_->writing || impl_->reader.AtEnd(); }

void TextFile::Write(std::string_view text) {
  if (!impl_ || !impl_->writing || writeFailed_) return;
  impl_->pending.append(text);
  if (impl_->pending.size() >= impl_->bufferSize) Flush();
}

void TextFile::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextFile::Flush() {
  if (!impl_ || !impl_->writing || impl_->pending.empty()) return;
  const std::size_t written =
      hostfile::WriteAll(impl_->fd, impl_->pending.data(), impl_->pending.size());
  const bool failed = written != impl_->pending.size();
  impl_->pending.clear();
  if (failed && !writeFailed_) {
    writeFailed_ = true;
    if (notice_) notice_(impl_->name);
  }
}

bool TextFile::HasUnwritten() const { return impl_ && impl_->writing && !impl_->pending.empty(); }

void TextFile::Close() {
  if (!impl_) return;
  Flush();
  hostfile::CloseFd(impl_->fd);
  delete impl_;
  impl_ = nullptr;
}

}  // namespace pc
