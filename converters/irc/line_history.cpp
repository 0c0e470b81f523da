/*
 * Files each line twice under one number: in a ring, which answers At, and in a table indexed by
 * hash, which answers Find.
 */
#include "converters/irc/line_history.h"

namespace sivoirc {

std::uint64_t LineHistory::Hash(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (char c : text) h = (h ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
  return h;
}

void LineHistory::Add(std::uint64_t hash) {
  ++added_;
  hashes_[added_ % kLines] = hash;
  slots_[hash % kSlots] = {hash, added_};
}

long LineHistory::Find(std::uint64_t hash) const {
  const Slot& slot = slots_[hash % kSlots];
  if (slot.number == 0 || slot.hash != hash || added_ - slot.number >= kLines) return -1;
  return static_cast<long>(added_ - slot.number);
}

bool LineHistory::At(long age, std::uint64_t hash) const {
  // With 4 lines added, age 4 would read the ring's unwritten entry 0.
  if (age < 0 || static_cast<std::uint64_t>(age) >= kLines || static_cast<std::uint64_t>(age) >= added_) return false;
  return hashes_[(added_ - static_cast<std::uint64_t>(age)) % kLines] == hash;
}

}  // namespace sivoirc
