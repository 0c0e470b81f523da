#include "platform/dos/mapped_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/scratch_dir.h"

namespace pc {
namespace {

class MappedFileTest : public testing::ScratchDir {};

std::string ReadAllPieces(MappedFile& file, std::size_t pieceSize, bool& allMapped) {
  std::string all;
  allMapped = true;
  for (std::string_view piece = file.Next(); !piece.empty(); piece = file.Next()) {
    EXPECT_LE(piece.size(), pieceSize);
    allMapped = allMapped && file.mapped();
    all.append(piece);
  }
  return all;
}

// A part given up while the whole view is still read (pages shared with neighbours, the end of
// the file) reads the same again.
TEST_F(MappedFileTest, APartGivenUpReadsTheSameAgain) {
  std::string content;
  for (int i = 0; content.size() < 9 * 4096 + 77; ++i) content += "line " + std::to_string(i) + "\n";
  Put("folder", content);
  MappedFile file(1 << 20, MappedFile::kWindowSize);
  ASSERT_TRUE(file.OpenRead("FOLDER"));
  const std::string_view whole = file.Whole();
  ASSERT_EQ(whole.size(), content.size());
  file.Release(whole.substr(5000, 3 * 4096));
  file.Release(whole.substr(whole.size() - 10));
  EXPECT_EQ(whole, content);
}

// Windows of two pages and pieces that do not divide them: every byte comes once, in order, also
// where a piece ends at a window border.
TEST_F(MappedFileTest, GivesTheFileInPiecesAcrossWindows) {
  std::string content;
  for (int i = 0; content.size() < 5 * 4096 + 123; ++i) content += "line " + std::to_string(i) + "\n";
  Put("folder", content);
  // The content is a little over 20603 bytes, so with windows of 8192 it needs three, the last one
  // partly filled. A piece of 1000 does not divide the window, 8192 equals it, and 100000 exceeds
  // the whole file.
  for (std::size_t pieceSize : {1000, 8192, 100000}) {
    MappedFile file(pieceSize, 2 * 4096);
    ASSERT_TRUE(file.OpenRead("FOLDER"));  // DOS names: case does not matter
    bool allMapped = false;
    EXPECT_EQ(ReadAllPieces(file, pieceSize, allMapped), content) << pieceSize;
    EXPECT_TRUE(allMapped);
    EXPECT_TRUE(file.Next().empty());
  }
}

TEST_F(MappedFileTest, ReadsWhatCannotBeMapped) {
  Put("empty", "");
  MappedFile empty;
  ASSERT_TRUE(empty.OpenRead("empty"));
  EXPECT_TRUE(empty.Next().empty());

  MappedFile device(4096);
  ASSERT_TRUE(device.OpenRead("/dev/zero"));
  std::string_view piece = device.Next();
  EXPECT_FALSE(device.mapped());
  // The length is given explicitly because a literal of NUL bytes would end at the first one.
  EXPECT_EQ(piece, std::string(4096, '\0'));

  MappedFile missing;
  EXPECT_FALSE(missing.OpenRead("nix.txt"));
  EXPECT_TRUE(missing.Next().empty());
}

TEST_F(MappedFileTest, KnowsItsFileUnderAnotherName) {
  Put("folder", "x\n");
  Put("other", "x\n");
  std::filesystem::create_symlink("folder", "link");
  std::filesystem::create_hard_link("folder", "hard");
  MappedFile file;
  ASSERT_TRUE(file.OpenRead("folder"));
  EXPECT_TRUE(file.Is("LINK"));
  EXPECT_TRUE(file.Is("hard"));
  EXPECT_FALSE(file.Is("other"));
  EXPECT_FALSE(file.Is("nix"));
}

}  // namespace
}  // namespace pc
