#include "platform/dos/text_file.h"

#include <algorithm>

#include "platform/dos/file_ops.h"
#include "platform/dos/host_file.h"
#include "platform/dos/text_lines.h"

namespace pc {

// A file open for reading holds its whole text (read at open); one open for writing holds the
// caller-sized buffer of what is not written out yet.
struct TextFile::Impl {
  int fd = -1;
  bool writing = false;
  std::string text;  // reading: the prepared text; writing: the pending bytes
  LineReader lines;
  std::size_t bufferSize = 128;
  std::string name;  // as opened, for the write-failure notice
};

TextFile::~TextFile() { Close(); }

bool TextFile::OpenRead(std::string_view name, std::size_t bufferSize, TextEncoding encoding) {
  Close();
  writeFailed_ = false;
  (void)bufferSize;  // the whole text is read at open
  int fd = hostfile::Open(ResolveName(name), hostfile::Mode::Read);
  if (fd < 0) return false;
  std::string bytes;
  bool ok = hostfile::ReadAll(fd, bytes);
  hostfile::CloseFd(fd);
  if (!ok) return false;
  impl_ = new Impl;
  impl_->text = PrepareText(std::move(bytes), encoding == TextEncoding::UserText);
  impl_->lines = LineReader(impl_->text);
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
  impl_ = new Impl{fd, true, {}, {}, std::max<std::size_t>(bufferSize, 1), std::string(name)};
  writeFailed_ = false;
  impl_->text.reserve(impl_->bufferSize);
  return true;
}

bool TextFile::IsOpen() const { return impl_ != nullptr; }

Str255 TextFile::ReadLine() {
  if (!impl_ || impl_->writing) return {};
  return impl_->lines.Next();
}

bool TextFile::Eof() { return !impl_ || impl_->writing || impl_->lines.AtEnd(); }

void TextFile::Write(std::string_view text) {
  if (!impl_ || !impl_->writing || writeFailed_) return;
  impl_->text.append(text);
  if (impl_->text.size() >= impl_->bufferSize) Flush();
}

void TextFile::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void TextFile::Flush() {
  if (!impl_ || !impl_->writing || impl_->text.empty()) return;
  const std::size_t written = hostfile::WriteAll(impl_->fd, impl_->text.data(), impl_->text.size());
  const bool failed = written != impl_->text.size();
  impl_->text.clear();
  if (failed && !writeFailed_) {
    writeFailed_ = true;
    if (notice_) notice_(impl_->name);
  }
}

bool TextFile::HasUnwritten() const { return impl_ && impl_->writing && !impl_->text.empty(); }

void TextFile::Close() {
  if (!impl_) return;
  Flush();
  hostfile::CloseFd(impl_->fd);
  delete impl_;
  impl_ = nullptr;
}

}  // namespace pc
