/*
 * Batches lines into large writes; Flush empties the buffer even after a short write, and Close
 * alone settles between Commit and Abandon.
 */
#include "converters/irc/capture_file.h"

namespace sivoirc {

bool CaptureFile::Create(std::string_view name) {
  buffer_.reserve(kBufferSize);
  failed_ = false;
  return output_.Create(name);
}

void CaptureFile::WriteLine(std::string_view line) {
  // The 2 is the CR LF. A line longer than the buffer still goes in whole.
  if (buffer_.size() + line.size() + 2 > kBufferSize) Flush();
  buffer_.append(line);
  buffer_.append("\r\n");
}

void CaptureFile::Flush() {
  if (!buffer_.empty() && output_.file().Write(buffer_.data(), buffer_.size()) != buffer_.size())
    failed_ = true;
  buffer_.clear();
}

bool CaptureFile::Close() {
  if (!output_.file().IsOpen()) return !failed_;
  Flush();
  if (failed_) {
    output_.Abandon();
    return false;
  }
  return output_.Commit();
}

}  // namespace sivoirc
