/*
 * Exercises name resolution, deletion and renaming on real files in a scratch directory, then the
 * byte counts of ByteFile. Contents are read back after the renames, to show which file ended up
 * under which name.
 */
#include "platform/dos/file_ops.h"

#include "platform/dos/byte_file.h"
#include "platform/testing/scratch_dir.h"

namespace pc {
namespace {

using FileOpsTest = testing::ScratchDir;

// Once "fehlt" is not found, the rest stays as typed, although an "exact.txt" exists in the
// starting directory.
TEST_F(FileOpsTest, ResolvesNamesWithoutRegardToCase) {
  std::filesystem::create_directories("Post/Ein");
  Put("Post/Ein/Karl.LOG", "");
  Put("exact.txt", "");
  struct Case {
    const char* typed;
    const char* host;
  } cases[] = {
      {"exact.txt", "exact.txt"},
      {"EXACT.TXT", "exact.txt"},
      {"post/ein/karl.log", "Post/Ein/Karl.LOG"},
      {"POST\\EIN\\KARL.LOG", "Post/Ein/Karl.LOG"},
      {"post/ein/NEU.LOG",
       "Post/Ein/NEU.LOG"},  // missing: the directory resolved, the name as typed
      {"NEU.TXT", "NEU.TXT"},
      {"fehlt/x/EXACT.TXT", "fehlt/x/EXACT.TXT"},
      {"./Exact.txt", "./exact.txt"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveName(c.typed), c.host) << c.typed;
}

TEST_F(FileOpsTest, DeleteRemovesFilesOnly) {
  Put("Alt.Snd", "x");
  std::filesystem::create_directory("dir");
  EXPECT_TRUE(DeleteFile("ALT.SND"));
  EXPECT_FALSE(Exists("Alt.Snd"));
  // With the file gone, the name resolves to itself as typed and the delete reports failure.
  EXPECT_FALSE(DeleteFile("ALT.SND"));
  EXPECT_FALSE(DeleteFile("dir"));
  EXPECT_TRUE(Exists("dir"));
}

TEST_F(FileOpsTest, RenameNeverReplacesAnotherFile) {
  Put("karl.snd", "queue");
  Put("karl.alt", "older");
  // The target resolves to "karl.alt", a different file, so the rename is refused and both
  // contents must survive.
  EXPECT_FALSE(RenameFile("KARL.SND", "KARL.ALT"));
  EXPECT_EQ(Get("karl.alt"), "older");
  EXPECT_EQ(Get("karl.snd"), "queue");
  // Moving the older file away frees the name, so the same rename succeeds next. New names take
  // the case typed.
  EXPECT_TRUE(RenameFile("KARL.ALT", "KARL.AL2"));
  EXPECT_TRUE(RenameFile("KARL.SND", "KARL.ALT"));
  EXPECT_EQ(Get("KARL.AL2"), "older");
  EXPECT_EQ(Get("KARL.ALT"), "queue");
  EXPECT_FALSE(RenameFile("fehlt", "neu"));
  EXPECT_TRUE(RenameFile("karl.alt", "Karl.Alt"));  // the case of the same file changes
  EXPECT_TRUE(Exists("Karl.Alt"));
  EXPECT_FALSE(Exists("KARL.ALT"));
}

TEST_F(FileOpsTest, ByteFileCountsWhatMoved) {
  ByteFile f;
  ASSERT_TRUE(f.Create("LASTCONN.DAT"));
  const unsigned char out[4] = {0x12, 0x34, 0x00, 0xFF};
  EXPECT_EQ(f.Write(out, 4), 4u);
  EXPECT_EQ(f.Read(nullptr, 4), 0u);
  f.Close();
  // The explicit length keeps the zero byte and what follows it; a plain literal would end after
  // two bytes.
  EXPECT_EQ(Get("LASTCONN.DAT"), std::string("\x12\x34\x00\xFF", 4));
  ASSERT_TRUE(f.OpenRead("lastconn.dat"));
  unsigned char in[8] = {};
  EXPECT_EQ(f.Read(in, 8), 4u);  // short at the end of the file
  EXPECT_EQ(in[3], 0xFF);
  EXPECT_EQ(f.Read(in, 8), 0u);
  EXPECT_EQ(f.Write(out, 4), 0u);  // open for reading only
  f.Close();
  EXPECT_FALSE(f.OpenRead("fehlt.dat"));
  // A failed open must leave the object closed, and later transfers then count 0 bytes.
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.Write(out, 4), 0u);
  EXPECT_EQ(f.Read(in, 4), 0u);
}

}  // namespace
}  // namespace pc
