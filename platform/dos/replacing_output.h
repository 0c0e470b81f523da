#pragma once
// An output file that is replaced whole or not at all. Where the output is a regular file (or
// none yet) in a directory that takes a new file, it is written beside itself under a temporary
// name and renamed over the old one by Commit, with the old file's mode bits and, where the host
// allows, its owner; through a symbolic link the file it names is replaced, not the link. So a
// kill, a full disk or an error leaves the old file as it was and no part that looks whole: a
// ReplacingOutput destroyed before Commit removes what it wrote. Anything else (a FIFO, a device,
// /dev/stdout, a file with more than one hard link, a directory that takes no new file) is
// written in place, as Create does.
#include <string>
#include <string_view>

#include "platform/dos/byte_file.h"

namespace pc {

class ReplacingOutput {
public:
  ReplacingOutput() = default;
  ~ReplacingOutput() { Abandon(); }
  ReplacingOutput(const ReplacingOutput&) = delete;
  ReplacingOutput& operator=(const ReplacingOutput&) = delete;

  // Opens the file to write (a DOS name); false when neither way can be had.
  bool Create(std::string_view name);
  // Where the bytes go until Commit.
  ByteFile& file() { return file_; }
  bool replacing() const { return !temporary_.empty(); }
  // Closes the file and puts it in the old one's place; false when that fails (the old file is
  // then left as it was and the new bytes are gone).
  bool Commit();
  // Closes and removes what was written under the temporary name; written in place, it stays.
  void Abandon();
  // The old file is not read again: the memory that holds its pages is given back now (its content
  // stays on the disk), so that the rename at the end has only its blocks to free. Costs as much as
  // it saves, so it pays on a thread of its own while the new file is written; any thread may call
  // it while the output is open.
  void GiveBackOldPages() const;

private:
  ByteFile file_;
  std::string target_;     // the host path the new file is renamed to
  std::string temporary_;  // empty when written in place
};

}  // namespace pc
