#include "viewer/text_source.h"

#include <algorithm>
#include <cstring>

namespace sivo {

bool FileSource::Open(std::string_view name) { return file_.OpenRead(name) && file_.Size() >= 0; }

std::uint64_t FileSource::Size() const {
  std::int64_t size = file_.Size();
  return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

std::size_t BytesSource::ReadAt(void* buffer, std::size_t count, std::uint64_t offset) const {
  std::lock_guard lock(mutex_);
  if (offset >= bytes_.size()) return 0;
  std::size_t n = std::min<std::size_t>(count, bytes_.size() - offset);
  std::memcpy(buffer, bytes_.data() + offset, n);
  return n;
}

std::uint64_t BytesSource::Size() const {
  std::lock_guard lock(mutex_);
  return bytes_.size();
}

void BytesSource::Append(std::string_view more) {
  std::lock_guard lock(mutex_);
  bytes_.append(more);
}

void BytesSource::Truncate(std::size_t size) {
  std::lock_guard lock(mutex_);
  if (size < bytes_.size()) bytes_.resize(size);
}

}  // namespace sivo
