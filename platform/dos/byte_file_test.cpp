#include "platform/dos/byte_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/scratch_dir.h"

namespace pc {
namespace {

class ByteFileTest : public testing::ScratchDir {};

// Parts of any size, empty ones and more than one host call takes, land one after the other.
TEST_F(ByteFileTest, WritesGatheredPartsInOrder) {
  std::vector<std::string> texts;
  for (int i = 0; i < 150; ++i) texts.push_back(i % 7 == 0 ? std::string() : std::string(i * 37 % 5000 + 1, 'a' + i % 26));
  texts.push_back(std::string(300000, 'Z'));
  std::vector<std::string_view> parts(texts.begin(), texts.end());
  std::string expected;
  for (const std::string& t : texts) expected += t;
  ByteFile file;
  ASSERT_TRUE(file.Create("OUT"));
  EXPECT_EQ(file.WriteGathered(parts), expected.size());
  EXPECT_EQ(file.WriteGathered({}), 0u);
  file.Close();
  EXPECT_EQ(Get("OUT"), expected);
}

}  // namespace
}  // namespace pc
