/*
 * Gathers lines in memory for large writes; a short write sets a flag that Close reports, and
 * later successful writes leave it set.
 */
#include "converters/irc/capture_file.h"

namespace sivoirc {

bool CaptureFile::Create(std::string_view name) {
  buffer_.reserve(kBufferSize);
  failed_ = false;
  return file_.Create(name);
}

void CaptureFile::WriteLine(std::string_view line) {
  // With 64990 bytes held, a 9-byte line plus CR LF makes 65001, so the buffer is flushed first.
  if (buffer_.size() + line.size() + 2 > kBufferSize) Flush();
  buffer_.append(line);
  buffer_.append("\r\n");
}

void CaptureFile::Flush() {
  if (!buffer_.empty() && file_.Write(buffer_.data(), buffer_.size()) != buffer_.size())
    failed_ = true;
  buffer_.clear();
}

bool CaptureFile::Close() {
  if (!file_.IsOpen()) return !failed_;
  Flush();
  file_.Close();
  return !failed_;
}

}  // namespace sivoirc
