// SivoIRC feeds the shared received-text filter whole blocks; the block form must do exactly what
// feeding the same bytes one by one does, wherever the blocks are cut.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "velmora/serial/received_filter.h"

namespace sivoirc {
namespace {

struct Recorder final : velmora::FilterSink {
  std::string events;
  void Show(std::string_view bytes) override { events.append(bytes); }
  void RegionStep(int top) override { events += "<step " + std::to_string(top) + ">"; }
};

std::string ByChars(std::string_view bytes, velmora::FilterUse use) {
  velmora::EscapeFilterState st;
  Recorder r;
  for (char c : bytes) velmora::FilterReceivedChar(st.Fields(), c, use, r);
  return r.events;
}

std::string ByBlocks(std::string_view bytes, velmora::FilterUse use, std::size_t block) {
  velmora::EscapeFilterState st;
  Recorder r;
  for (std::size_t i = 0; i < bytes.size(); i += block)
    velmora::FilterReceivedText(st.Fields(), bytes.substr(i, block), use, r);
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
    for (auto use : {velmora::FilterUse::Velmora, velmora::FilterUse::SivoIrc}) {
      const std::string expected = ByChars(piece, use);
      for (std::size_t block : {1, 2, 3, 7, 4096})
        ASSERT_EQ(ByBlocks(piece, use, block), expected) << "block " << block << ": " << piece;
    }
  }
}

}  // namespace
}  // namespace sivoirc
