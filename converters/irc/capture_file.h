#pragma once
// The output text file of captured screen lines: CP437 bytes as they were on the screen, lines
// ending with CR LF, written through a 65000-byte buffer. A failed write is kept and reported by
// Close, so that an incomplete output is never taken for a complete one.
#include <string>
#include <string_view>

#include "platform/dos/byte_file.h"

namespace sivoirc {

class CaptureFile {
public:
  static constexpr std::size_t kBufferSize = 65000;

  CaptureFile() = default;
  // A run ended early (a signal) keeps what was captured up to then.
  ~CaptureFile() { Close(); }
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  bool Create(std::string_view name);
  void WriteLine(std::string_view line);
  // Writes out what is buffered and closes; false when not everything reached the file.
  bool Close();

private:
  void Flush();

  pc::ByteFile file_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace sivoirc
