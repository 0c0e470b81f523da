#pragma once
// A file read front to back as views of its bytes. A regular file is mapped a window at a time, so
// its bytes are seen where the kernel keeps them, without being copied into the program; anything
// that cannot be mapped (a device, an empty file, a mapping the host refuses) is read instead,
// piece by piece into a buffer of the view's size. Either way memory use stays at one window. A
// pipe or a device gives what has come so far (up to a piece), and a signal that interrupts the
// wait for more gives an empty view with interrupted() set, so that the caller can look at it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/types/page_buffer.h"

namespace pc {

class MappedFile {
public:
  // Large enough that setting up a mapping costs nothing against the copying it saves, small
  // enough that a huge file never holds much memory.
  static constexpr std::size_t kWindowSize = std::size_t{64} << 20;
  // Views are at most pieceSize bytes long; windowSize is rounded up to whole pages.
  explicit MappedFile(std::size_t pieceSize = std::size_t{1} << 20, std::size_t windowSize = kWindowSize);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool OpenRead(std::string_view name);
  // The process's standard input (a pipe, a file, a device), read as a file by name is.
  bool OpenStandardInput();
  bool IsOpen() const { return fd_ >= 0; }
  // The next bytes of the file; empty at the end (and after a read error). A view stays valid
  // until the next call.
  std::string_view Next();
  // The last Next() was interrupted by a signal before anything came: not the end.
  bool interrupted() const { return interrupted_; }
  bool mapped() const { return window_ != nullptr; }
  // A file that fits one window, before Next() was called: all its bytes in one view, valid
  // until the file is closed (Next() has nothing more after it). Empty otherwise. Such a window is
  // not populated up front but faulted in where it is read, so several threads can share the work.
  std::string_view Whole();
  // A part of the whole view is done with: the memory behind its pages is given up, so that a huge
  // file does not stay resident while it is worked through. Any thread may call it, for parts in
  // any order; a page given up that is still read (one a neighbouring part shares) is read again
  // from the file.
  void Release(std::string_view part) const;
  // Whether the DOS name is the file being read, under whatever name or link.
  bool Is(std::string_view name) const;
  void Close();

private:
  // Sets up reading of the descriptor just opened; false when there is none.
  bool Opened();
  bool MapWindow();
  void Unmap();

  std::size_t pieceSize_;
  std::size_t windowSize_;
  int fd_ = -1;
  std::uint64_t size_ = 0;       // of a mapped file, as it was when opened
  std::uint64_t windowAt_ = 0;   // file offset of the window
  std::size_t windowLength_ = 0;
  std::size_t windowUsed_ = 0;   // bytes of the window already handed out
  const char* window_ = nullptr;
  bool reading_ = false;         // mapping gave way to reading
  bool stream_ = false;          // a pipe or a device: read as it comes
  bool interrupted_ = false;
  bool whole_ = false;           // handed out whole: the view stays until Close()
  PageBuffer buffer_;
};

}  // namespace pc
