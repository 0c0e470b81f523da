#pragma once
// Quernel's writes into its output file. Once the output has passed a megabyte, the file's room
// is taken from the file system ahead of the writes, in steps as large as what is written (up to
// 64 MB): allocated in long runs then, instead of page by page as the writes come, the file is
// written about a fifth faster. What is left over past the end is given back when the writer goes.
// A small output reserves nothing; a file that cannot reserve room (a device, a full disk, a file
// system in memory) is written all the same.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos/byte_file.h"

namespace quernel {

class ReservingWriter {
public:
  static constexpr std::uint64_t kFirstStep = std::uint64_t{1} << 20;
  static constexpr std::uint64_t kLargestStep = std::uint64_t{64} << 20;

  // Room is reserved from the file's start: for a file written from further on (standard output
  // appended to) the first steps lie over bytes that are there already and cost nothing.
  explicit ReservingWriter(pc::ByteFile& file) : file_(file) {}
  ~ReservingWriter();
  ReservingWriter(const ReservingWriter&) = delete;
  ReservingWriter& operator=(const ReservingWriter&) = delete;

  // The parts one after the other; false when not all of them were written.
  bool Write(std::span<const std::string_view> parts);
  bool Write(std::string_view bytes) { return Write(std::span<const std::string_view>(&bytes, 1)); }

private:
  pc::ByteFile& file_;
  std::uint64_t written_ = 0;
  std::uint64_t reserved_ = 0;
  bool reserving_ = true;
};

}  // namespace quernel
