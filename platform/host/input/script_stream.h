#pragma once
// A script file (PC_KEYS, PC_MOUSE, PC_JOYSTICK) read in pieces as it is used, so a large file,
// a device or a pipe that keeps producing is played in flat memory. Opened and read without
// waiting: a FIFO whose writer has not come yet is looked at again later, and nothing waits for
// the host outside the machine's clock.
#include <memory>
#include <string>

#include "platform/types/units.h"

namespace pc::host {

class ScriptStream {
public:
  static constexpr std::size_t kPieceBytes = 65536;
  // How often a FIFO without a writer is looked at again (its descriptor does not wake us).
  static constexpr Ms kNoWriterRetryMs = 100;

  // Null when the file cannot be opened or is a directory.
  static std::unique_ptr<ScriptStream> Open(const std::string& path);
  ~ScriptStream();
  ScriptStream(const ScriptStream&) = delete;
  ScriptStream& operator=(const ScriptStream&) = delete;

  enum class Got { kText, kNothingYet, kEnd };
  // Appends the next piece (at most kPieceBytes) to text; a read error ends the stream.
  Got ReadPiece(std::string& text);
  bool AtEnd() const { return end_; }
  // The descriptor that wakes the machine when more has come; -1 at the end or while a FIFO has
  // no writer (then retry after kNoWriterRetryMs).
  int WaitFd() const { return end_ || noWriter_ ? -1 : fd_; }
  bool NoWriter() const { return noWriter_; }
  // A regular file: its rest can be read at once.
  bool Finite() const { return regular_; }

private:
  ScriptStream(int fd, bool regular) : fd_(fd), regular_(regular) {}
  void Close();

  int fd_;
  bool regular_;
  bool end_ = false;
  bool noWriter_ = false;
  std::size_t left_ = 0;  // a regular file: what its size left to read when it was opened
  static constexpr std::size_t kGrowthBytes = 4096;
};

}  // namespace pc::host
