#pragma once
// A file read at offsets of the caller's choice, by several threads at once, while it may grow or
// shrink under the reader: each read takes what is there at that moment, so a file cut short
// reads short instead of failing (nothing is mapped, so no access can fault).
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pc {

class PositionedFile {
public:
  PositionedFile() = default;
  ~PositionedFile();
  PositionedFile(const PositionedFile&) = delete;
  PositionedFile& operator=(const PositionedFile&) = delete;

  // Opens the DOS name for reading; false when it cannot be opened.
  bool OpenRead(std::string_view name);
  bool IsOpen() const { return fd_ >= 0; }
  // The size the file has now; -1 when it is no regular file.
  std::int64_t Size() const;
  // Up to count bytes from offset; fewer only where the file ends now (or on an error).
  std::size_t ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const;
  // Where the data goes on at or after offset (past a hole of zeros).
  std::uint64_t NextData(std::uint64_t offset) const;
  void Close();

private:
  int fd_ = -1;
};

}  // namespace pc
