#pragma once
// A write buffer in front of a byte sink (a byte file or DOS standard output), so that the
// converter copies lines into memory and the sink sees large blocks only. A failed write is kept:
// the caller asks `failed()` at the end and reports it, instead of claiming a complete copy.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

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
  // Room for n more bytes at the end of the buffer, emptying it first when needed; null when n is
  // more than the buffer holds. The caller fills the room and then commits what it used.
  char* Reserve(std::size_t n) {
    if (n > capacity_ - used_) {
      Flush();
      if (n > capacity_) return nullptr;
    }
    return buffer_.data() + used_;
  }
  void Commit(std::size_t n) { used_ += n; }
  void Flush();
  bool failed() const { return failed_; }

private:
  void WriteLarge(std::string_view bytes);
  void Deliver(std::string_view bytes);

  ByteSink sink_;
  std::vector<char> buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace quernel
