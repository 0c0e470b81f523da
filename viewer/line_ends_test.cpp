#include "viewer/line_ends.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace sivo {
namespace {

// Against a plain search, with either width of vector, on texts dense and sparse in line ends,
// around the 64-byte groups' edges; the list needs no more room than it asks for.
TEST(LineEnds, FindWhatAPlainSearchFinds) {
  std::mt19937 random(3);
  for (int density : {2, 40, 400}) {
    for (std::size_t size : {0, 1, 63, 64, 65, 130, 3000, 65001}) {
      std::vector<std::uint8_t> bytes(size);
      for (auto& b : bytes) {
        int r = static_cast<int>(random() % density);
        b = r == 0 ? '\r' : r == 1 ? '\n' : static_cast<std::uint8_t>(random() % 256);
      }
      for (std::size_t from : {0, 1, 7, 64}) {
        if (from > size) continue;
        std::vector<std::uint16_t> want;
        for (std::size_t i = from; i < size; ++i)
          if (bytes[i] == '\r' || bytes[i] == '\n') want.push_back(static_cast<std::uint16_t>(i));
        for (bool wide : {false, HaveAvx2()}) {
          std::vector<std::uint16_t> out(size - from + kLineEndsSlack);
          out.resize(FindLineEnds(bytes.data(), from, size, out.data(), wide));
          ASSERT_EQ(out, want) << "size " << size << " from " << from << " density " << density << " wide " << wide;
        }
      }
    }
  }
}

}  // namespace
}  // namespace sivo
