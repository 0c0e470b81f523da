#include "converters/irc/line_history.h"

namespace sivoirc {

std::uint64_t LineHistory::Hash(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : text) h = (h ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  return h;
}

void LineHistory::Add(std::uint64_t hash) {
  hashes_[next_] = hash;
  next_ = (next_ + 1) % kLines;
  if (count_ < kLines) ++count_;
}

long LineHistory::Find(std::uint64_t hash) const {
  for (std::size_t age = 0; age < count_; ++age)
    if (hashes_[(next_ + kLines - 1 - age) % kLines] == hash) return static_cast<long>(age);
  return -1;
}

bool LineHistory::At(long age, std::uint64_t hash) const {
  if (age < 0 || static_cast<std::size_t>(age) >= count_) return false;
  return hashes_[(next_ + kLines - 1 - static_cast<std::size_t>(age)) % kLines] == hash;
}

}  // namespace sivoirc
