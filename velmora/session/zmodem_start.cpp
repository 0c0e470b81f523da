#include "velmora/session/zmodem_start.h"

namespace velmora {

ZmodemStartWatch::Step ZmodemStartWatch::Take(char c) {
  held_.push_back(c);
  if (held_ == kRequestInit) {
    out_ = std::move(held_);
    held_.clear();
    return Step::kStart;
  }
  if (kRequestInit.starts_with(held_)) return Step::kHeld;
  // No header: show the held bytes, keeping back the longest end of them that may still begin one
  // ("***" shows one star and holds two).
  std::size_t keep = held_.size();
  while (keep > 0 && !kRequestInit.starts_with(std::string_view(held_).substr(held_.size() - keep))) --keep;
  out_ = held_.substr(0, held_.size() - keep);
  held_.erase(0, held_.size() - keep);
  return Step::kShow;
}

}  // namespace velmora
