#pragma once
// DOS byte (untyped) files: counts of bytes moved, the count actually moved returned.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace pc {

class ByteFile {
public:
  ByteFile() = default;
  ~ByteFile();
  ByteFile(const ByteFile&) = delete;
  ByteFile& operator=(const ByteFile&) = delete;

  bool OpenRead(std::string_view name);
  // The process's standard input, read as a file is.
  bool OpenStandardInput();
  bool Create(std::string_view name);  // empties an existing file
  bool IsOpen() const { return fd_ >= 0; }
  std::size_t Read(void* buffer, std::size_t count);
  // One read of a pipe or a device: what has come (at least a byte), 0 at the end, -1 on an error
  // or a signal while it waits (errno says which).
  long ReadAvailable(void* buffer, std::size_t count);
  std::size_t Write(const void* bytes, std::size_t count);
  // The parts one after the other, in as few host writes as it takes; the count written.
  std::size_t WriteGathered(std::span<const std::string_view> parts);
  // Room for bytes still to come, allocated by the file system now in one run (a file that cannot
  // have it is written all the same); what is left over is given back with GiveBackRoom.
  bool ReserveRoom(std::uint64_t offset, std::uint64_t length);
  void GiveBackRoom();
  // Writes at a file offset without moving the file position; threads may do so at once.
  std::size_t WriteAt(const void* bytes, std::size_t count, std::uint64_t offset);
  void Close();
  // Takes over an open descriptor (closing the file open before); the descriptor of the open file.
  void Adopt(int fd);
  int descriptor() const { return fd_; }

private:
  int fd_ = -1;
};

}  // namespace pc
