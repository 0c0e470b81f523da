#include "converters/mail/output_buffer.h"

namespace quernel {

OutputBuffer::OutputBuffer(ByteSink sink, std::size_t capacity)
    : sink_(std::move(sink)), buffer_(capacity), capacity_(capacity) {}

void OutputBuffer::Flush() {
  if (used_ == 0) return;
  Deliver({buffer_.data(), used_});
  used_ = 0;
}

// Whatever does not fit: empty the buffer, then hand a block at least as large as the buffer
// straight to the sink instead of copying it through.
void OutputBuffer::WriteLarge(std::string_view bytes) {
  Flush();
  if (bytes.size() >= capacity_) {
    Deliver(bytes);
    return;
  }
  std::copy(bytes.begin(), bytes.end(), buffer_.data());
  used_ = bytes.size();
}

void OutputBuffer::Deliver(std::string_view bytes) {
  if (failed_) return;  // after the first failure the copy is incomplete anyway
  if (!sink_(bytes)) failed_ = true;
}

}  // namespace quernel
