#pragma once
// The output text file of captured screen lines: CP437 bytes as they were on the screen, lines
// ending with CR LF, written through a 65000-byte buffer. A failed write is kept and reported by
// Close, so that an incomplete output is never taken for a complete one: the file is replaced
// whole by Close, and a run that never gets there (a signal, a failure) leaves the old one.
#include <string>
#include <string_view>

#include "platform/dos/replacing_output.h"

namespace sivoirc {

class CaptureFile {
public:
  static constexpr std::size_t kBufferSize = 65000;

  CaptureFile() = default;
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;

  bool Create(std::string_view name);
  void WriteLine(std::string_view line);
  // Writes out what is buffered and puts the file in place; false when not everything reached it.
  bool Close();

private:
  void Flush();

  pc::ReplacingOutput output_;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace sivoirc
