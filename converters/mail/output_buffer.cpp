#include "converters/mail/output_buffer.h"

#include <cstring>

namespace quernel {

OutputBuffer::OutputBuffer(ByteSink sink, std::size_t capacity)
    : sink_(std::move(sink)),
      buffer_(capacity),
      capacity_(capacity),
      block_(capacity >= 4 * pc::kPageSize ? pc::kPageSize : 1) {}

void OutputBuffer::Flush() {
  if (used_ == 0) return;
  Deliver({buffer_.data(), used_});
  used_ = 0;
}

// Hands the whole blocks to the sink and moves the rest (less than a block) to the front.
void OutputBuffer::MakeRoom() {
  std::size_t whole = used_ - used_ % block_;
  if (whole == 0) return;
  Deliver({buffer_.data(), whole});
  std::memmove(buffer_.data(), buffer_.data() + whole, used_ - whole);
  used_ -= whole;
}

// More than fits: the bytes go through the buffer in turns, so the sink still sees whole blocks.
void OutputBuffer::WriteLarge(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == capacity_) MakeRoom();
    std::size_t n = std::min(bytes.size(), capacity_ - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), n);
    used_ += n;
    bytes.remove_prefix(n);
  }
}

void OutputBuffer::Deliver(std::string_view bytes) {
  if (failed_) return;  // after the first failure the copy is incomplete anyway
  if (!sink_(bytes)) failed_ = true;
}

}  // namespace quernel
