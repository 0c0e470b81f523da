#include "viewer/byte_scan.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace sivo {
namespace {

// Against a plain search, on texts dense and sparse in the bytes sought, from positions that step
// forward by random amounts (as the loaders ask), near the 64-byte groups' edges and the end.
TEST(ByteScan, FindsWhatAPlainSearchFinds) {
  std::mt19937 random(3);
  for (int density : {2, 40, 400}) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{3000}}) {
      std::vector<std::uint8_t> bytes(size);
      for (auto& b : bytes) {
        int r = static_cast<int>(random() % density);
        b = r == 0 ? '\r' : r == 1 ? '\n' : r == 2 ? 26 : static_cast<std::uint8_t>('a' + random() % 26);
      }
      const std::uint8_t* end = bytes.data() + size;
      ByteScan scan(bytes.data(), end, '\r', '\n', 26);
      for (const std::uint8_t* p = bytes.data(); p <= end; p += 1 + random() % 5) {
        const std::uint8_t* want = p;
        while (want < end && *want != '\r' && *want != '\n' && *want != 26) ++want;
        ASSERT_EQ(scan.From(p) - bytes.data(), want - bytes.data()) << "size " << size << " density " << density;
      }
    }
  }
}

}  // namespace
}  // namespace sivo
