#pragma once
// A write buffer in front of a byte sink (a byte file or DOS standard output), so that the
// converter copies lines into memory and the sink sees large blocks only. While the run goes on,
// the sink gets whole pages from a page-aligned buffer (the rest stays for the next write), which
// is what the kernel copies fastest. A failed write is kept: the caller asks `failed()` at the end
// and reports it, instead of claiming a complete copy.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>

#include "platform/types/page_buffer.h"

namespace quernel {

// Takes a block of bytes; returns false when it could not take all of them.
using ByteSink = std::function<bool(std::string_view)>;

class OutputBuffer {
public:
  OutputBuffer(ByteSink sink, std::size_t capacity);
  // A run ended early (a signal) keeps what was converted up to then.
  ~OutputBuffer() { Flush(); }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void Write(std::string_view bytes) {
    if (bytes.size() <= capacity_ - used_) {
      std::copy(bytes.begin(), bytes.end(), buffer_.data() + used_);
      used_ += bytes.size();
    } else {
      WriteLarge(bytes);
    }
  }
  // Room for n more bytes at the end of the buffer, making room first when needed; null when n is
  // more than the buffer can hold. The caller fills the room and then commits what it used.
  char* Reserve(std::size_t n) {
    if (n > capacity_ - used_) {
      MakeRoom();
      if (n > capacity_ - used_) return nullptr;
    }
    return buffer_.data() + used_;
  }
  void Commit(std::size_t n) { used_ += n; }
  // The free room at the end of the buffer (all of it may be filled before a commit).
  std::size_t room() const { return capacity_ - used_; }
  // Hands everything buffered to the sink (at the end of the run).
  void Flush();
  // What is buffered and not yet handed to the sink; Drop forgets it, for a caller that writes
  // it out itself.
  std::string_view Buffered() const { return {buffer_.data(), used_}; }
  void Drop() { used_ = 0; }
  bool failed() const { return failed_; }

private:
  void MakeRoom();
  void WriteLarge(std::string_view bytes);
  void Deliver(std::string_view bytes);

  ByteSink sink_;
  pc::PageBuffer buffer_;
  std::size_t capacity_;
  // The sink gets multiples of this while the run goes on (a page, or 1 for small buffers).
  std::size_t block_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace quernel
