#pragma once
// What sz and rz say on their standard error (run with -vv), read into one record per file: its
// name, the bytes moved so far, whether it was skipped ("file exists, skipped", "cannot open") and
// whether the transfer completed. Lines end with CR or LF; a line may come in pieces.
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct ZmodemFile {
  std::string name;
  long long bytes = 0;
  long long total = -1;  // the file's size as announced; -1 before it is known
  bool skipped = false;
  // Every byte of the file has been moved (for rz: received and checked).
  bool Whole() const { return total >= 0 && bytes == total && !skipped; }
};

class ZmodemReport {
public:
  void Feed(std::string_view text);
  const std::vector<ZmodemFile>& files() const { return files_; }
  // The file being moved (the last one named); null before the first.
  const ZmodemFile* current() const { return files_.empty() ? nullptr : &files_.back(); }
  // "Transfer complete" came.
  bool complete() const { return complete_; }

private:
  void Line(std::string_view line);
  ZmodemFile& Named(std::string_view name);

  std::string partial_;
  std::vector<ZmodemFile> files_;
  bool complete_ = false;
};

}  // namespace velmora
