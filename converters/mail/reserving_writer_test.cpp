#include "converters/mail/reserving_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/testing/scratch_dir.h"

namespace quernel {
namespace {

class ReservingWriterTest : public pc::testing::ScratchDir {};

// The file holds exactly what was written, and no room reserved past its end is left on the disk
// once the writer is gone.
TEST_F(ReservingWriterTest, WritesEverythingAndGivesBackTheRest) {
  pc::ByteFile file;
  ASSERT_TRUE(file.Create("OUT.LOG"));
  std::string expected;
  {
    ReservingWriter writer(file);
    const std::string block(200000, 'x');
    for (int i = 0; i < 30; ++i) {
      const std::string head = std::to_string(i) + ":";
      const std::vector<std::string_view> parts = {head, std::string_view(block).substr(0, 6000u * i + 7)};
      ASSERT_TRUE(writer.Write(parts));
      expected += head;
      expected += parts[1];
    }
  }
  struct stat st {};
  ASSERT_EQ(fstat(file.descriptor(), &st), 0);
  file.Close();
  EXPECT_EQ(Get("OUT.LOG"), expected);
  EXPECT_LT(static_cast<std::uint64_t>(st.st_blocks) * 512, expected.size() + (std::uint64_t{1} << 20));
}

// Where no room can be reserved (past the first megabyte it is asked for) the bytes are written
// all the same.
TEST_F(ReservingWriterTest, WritesWhereNoRoomCanBeReserved) {
  pc::ByteFile file;
  ASSERT_TRUE(file.Create("/dev/null"));
  ReservingWriter writer(file);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(writer.Write(std::string(600000, 'y')));
  EXPECT_TRUE(writer.Write(std::string_view("z")));
}

}  // namespace
}  // namespace quernel
