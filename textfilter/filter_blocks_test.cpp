// The block form of the filter (SivoIRC feeds whole blocks) must do exactly what feeding the same
// bytes one by one does, wherever the blocks are cut.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "textfilter/received_filter.h"

namespace textfilter {
namespace {

// Each Show in brackets, so that a sequence split over two calls would show.
struct Recorder final : FilterSink {
  std::string events;
  void Show(std::string_view bytes) override {
    bool sequence = bytes.starts_with("\x1b[");
    if (sequence) events += '{';
    events.append(bytes);
    if (sequence) events += '}';
  }
};

std::string ByChars(std::string_view bytes, const FilterOptions& options) {
  FilterState st;
  Recorder r;
  for (char c : bytes) FilterReceivedChar(st, c, options, r);
  return r.events;
}

std::string ByBlocks(std::string_view bytes, const FilterOptions& options, std::size_t block) {
  FilterState st;
  Recorder r;
  for (std::size_t i = 0; i < bytes.size(); i += block) FilterReceivedText(st, bytes.substr(i, block), options, r);
  return r.events;
}

TEST(FilterBlocks, SameAsCharacterByCharacter) {
  std::vector<std::string> pieces = {
      "plain text\r\n",
      "a\x1bG0b\x1bTc\x1b[31mrot\x1b[0m",
      "\x1b[1;22r\x1b[22;1Hzeile\x1b[1;24r\x1b[1;20r\x1b[5r",
      "\x1b\x1b[1m\x1bx\x1bG\x1bGx\x1b",
      "\x1b[" + std::string(400, '1') + "m danach",
      "\x1b[1;2" + std::string(300, ';') + "2r",
      "\x1b[[5;22r\x1b[1[;22m\x1b[;22r\x1b[22r",
  };
  // Sequences around the length at which the filter stops showing them whole.
  for (std::size_t n = 250; n <= 255; ++n) {
    pieces.push_back("\x1b[" + std::string(n, '7') + "m.");
    pieces.push_back("\x1b[1;" + std::string(n - 4, '0') + "22r.");
  }
  std::mt19937 random(3);
  const char alphabet[] = "\x1b[;0123r2mGTHab\r\n";
  for (int n = 0; n < 200; ++n) {
    std::string s;
    for (int i = 0; i < 60; ++i) s += alphabet[random() % (sizeof alphabet - 1)];
    pieces.push_back(s);
  }
  for (const std::string& piece : pieces) {
    for (bool cut : {false, true}) {
      const FilterOptions options{.cutAtFirstBracket = cut};
      const std::string expected = ByChars(piece, options);
      for (std::size_t block : {1, 2, 3, 7, 4096})
        ASSERT_EQ(ByBlocks(piece, options, block), expected) << "block " << block << ": " << piece;
    }
  }
}

}  // namespace
}  // namespace textfilter
