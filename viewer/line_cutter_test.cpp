#include "viewer/line_cutter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "viewer/store_memory.h"

namespace sivo {
namespace {

// Where the cutting of a piece that does not end the text leaves off (data[0] is the first line's
// length slot).
std::size_t CutLeavesOff(std::string piece) {
  TextStore store;
  MemoryBudget budget(std::uint64_t{1} << 32);
  std::size_t slot;
  {
    StoreMemory memory(store, budget);
    SlotWriter slots(store, budget, memory);
    CopyArena arena(memory, budget);
    LineCutter cutter(slots, arena);
    slot = cutter.Cut(reinterpret_cast<std::uint8_t*>(piece.data()), 0, piece.size(), false);
    slots.Finish();
  }
  ReleaseText(store);
  return slot;
}

std::size_t FoundFromTheEnd(const std::string& piece) {
  return UnfinishedLineSlot(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size());
}

// The next piece is read behind the line that the one before does not finish, found from that
// piece's end before it is cut: it must be where the cutting leaves off, for line ends of every
// kind at and near the end, and for lines of 160 characters and more.
TEST(LineCutter, TheUnfinishedLineFoundFromThePiecesEndIsWhereCuttingLeavesOff) {
  struct Case {
    const char* what;
    std::string piece;
    std::size_t slot;
  };
  const std::string x160(160, 'x');
  const std::vector<Case> cases = {
      {"nothing after the slot", "_", 0},
      {"no line end", "_abc", 0},
      {"LF at the end", "_ab\n", 3},
      {"CR LF at the end", "_ab\r\n", 4},
      {"CR at the end, where an LF may follow", "_a\nb\r", 2},
      {"lone CR", "_a\rb", 2},
      {"two CRs at the end", "_a\r\r", 2},
      {"160 characters", "_" + x160, 160},
      {"160 characters and a CR", "_" + x160 + "\r", 160},
      {"321 characters after a line end", "_a\n" + x160 + x160 + "y", 322},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoundFromTheEnd(c.piece), c.slot) << c.what;
    EXPECT_EQ(CutLeavesOff(c.piece), c.slot) << c.what;
  }
  // Pieces of short and long lines with all three kinds of line end, cut off at any byte.
  std::mt19937 random(11);
  const char* const ends[] = {"\n", "\r\n", "\r"};
  for (int round = 0; round < 2000; ++round) {
    std::string piece = "_";
    std::size_t size = 1 + random() % 1200;
    while (piece.size() < size) {
      std::size_t run = random() % 4 == 0 ? 100 + random() % 400 : random() % 40;
      piece += std::string(run, static_cast<char>('a' + random() % 26));
      piece += ends[random() % 3];
    }
    piece.resize(size);
    ASSERT_EQ(FoundFromTheEnd(piece), CutLeavesOff(piece)) << "round " << round;
  }
}

}  // namespace
}  // namespace sivo
