#pragma once
// The lines SivoIRC wrote last, kept as hashes of their text, so that text a client shows again
// (switching back to a window, repainting after a switch) is known as already written.
//
// How far back it looks: the last kLines (2048) lines written, about ninety screens. A window that
// comes back shows what it showed when it was left, or its newest lines; those were written
// among the last lines unless more than kLines lines came from other windows in between. That
// bound is safe both ways: text that comes back later than it is written a second time, never
// lost; and a longer memory would only raise the chance that new text, shown by a repaint, in two
// or more rows that repeat lines written one after the other long ago, is taken for seen.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sivoirc {

class LineHistory {
public:
  static constexpr std::size_t kLines = 2048;
  // Where the newest line of each hash is, looked up at once: a table of twice kLines slots,
  // one line to a slot; a line whose slot a later one took is not found (written twice, not
  // lost).
  static constexpr std::size_t kSlots = 2 * kLines;

  static std::uint64_t Hash(std::string_view text);

  void Add(std::uint64_t hash);
  // Where the most recent line with this hash is, counted back from the newest (0); -1 if none.
  long Find(std::uint64_t hash) const;
  // Whether the line `age` steps back is this hash (age 0 the newest; out of reach is no).
  bool At(long age, std::uint64_t hash) const;

private:
  struct Slot {
    std::uint64_t hash = 0;
    std::uint64_t number = 0;  // the line's number, counted from 1
  };
  std::array<std::uint64_t, kLines> hashes_{};
  std::array<Slot, kSlots> slots_{};
  std::uint64_t added_ = 0;  // lines added so far
};

}  // namespace sivoirc
