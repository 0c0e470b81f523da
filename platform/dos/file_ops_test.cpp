/*
 * Exercises name lookup, deletion, renaming, whole-file writing and ByteFile's counts on real
 * files, using relative names. Files are put down in one letter case and addressed in another, so
 * most steps also pass through ResolveName. Steps within a test build on the files left by earlier
 * ones, so their order matters.
 */
#include "platform/dos/file_ops.h"

#include "platform/dos/byte_file.h"
#include "platform/testing/scratch_dir.h"

namespace pc {
namespace {

using FileOpsTest = testing::ScratchDir;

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
  // The name now resolves to itself as typed, and lstat finds nothing there.
  EXPECT_FALSE(DeleteFile("ALT.SND"));
  EXPECT_FALSE(DeleteFile("dir"));
  EXPECT_TRUE(Exists("dir"));
}

TEST_F(FileOpsTest, RenameNeverReplacesAnotherFile) {
  Put("karl.snd", "queue");
  Put("karl.alt", "older");
  EXPECT_FALSE(RenameFile("KARL.SND", "KARL.ALT"));
  EXPECT_EQ(Get("karl.alt"), "older");
  EXPECT_EQ(Get("karl.snd"), "queue");
  // No entry matches KARL.AL2, so the new name lands as typed; this also frees karl.alt, which
  // lets the next rename succeed.
  EXPECT_TRUE(RenameFile("KARL.ALT", "KARL.AL2"));
  EXPECT_TRUE(RenameFile("KARL.SND", "KARL.ALT"));
  EXPECT_EQ(Get("KARL.AL2"), "older");
  EXPECT_EQ(Get("KARL.ALT"), "queue");
  EXPECT_FALSE(RenameFile("fehlt", "neu"));
  // Both names resolve to KARL.ALT, so source and target are one inode and only the last component
  // is taken as typed.
  EXPECT_TRUE(RenameFile("karl.alt", "Karl.Alt"));  // the case of the same file changes
  EXPECT_TRUE(Exists("Karl.Alt"));
  EXPECT_FALSE(Exists("KARL.ALT"));
}

// A file written whole: created with its directories, then replaced keeping its permission bits.
TEST_F(FileOpsTest, WriteFileWholeCreatesAndReplaces) {
  EXPECT_TRUE(MakeDirectories("conf/sivo"));
  EXPECT_TRUE(MakeDirectories("conf/sivo"));  // there already
  EXPECT_EQ(std::filesystem::status("conf").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_TRUE(WriteFileWhole("conf/sivo/optionen", "eins", 4));
  EXPECT_EQ(Get("conf/sivo/optionen"), "eins");
  EXPECT_EQ(std::filesystem::status("conf/sivo/optionen").permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0644));
  // These bits differ from the 0644 of a new file, so the check below shows that replacing keeps
  // the old mode.
  std::filesystem::permissions("conf/sivo/optionen", std::filesystem::perms(0600));
  EXPECT_TRUE(WriteFileWhole("conf/sivo/optionen", "zwei", 4));
  EXPECT_EQ(Get("conf/sivo/optionen"), "zwei");
  EXPECT_EQ(std::filesystem::status("conf/sivo/optionen").permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0600));
  // The temporary copy lies in the same directory under a dotted name and would count as a second
  // entry.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("conf/sivo"), {}), 1);  // no copy left
  Put("datei", "");
  // A regular file stands where the first component should be a directory.
  EXPECT_FALSE(MakeDirectories("datei/sivo"));
  // The missing directory is not made here, so the temporary copy cannot be created.
  EXPECT_FALSE(WriteFileWhole("fehlt/optionen", "x", 1));
}

TEST_F(FileOpsTest, ByteFileCountsWhatMoved) {
  ByteFile f;
  ASSERT_TRUE(f.Create("LASTCONN.DAT"));
  // The zero byte would cut the data short if it were handled as a C string; hence also the
  // explicit length in the comparison below.
  const unsigned char out[4] = {0x12, 0x34, 0x00, 0xFF};
  EXPECT_EQ(f.Write(out, 4), 4u);
  EXPECT_EQ(f.Read(nullptr, 4), 0u);
  f.Close();
  EXPECT_EQ(Get("LASTCONN.DAT"), std::string("\x12\x34\x00\xFF", 4));
  ASSERT_TRUE(f.OpenRead("lastconn.dat"));
  unsigned char in[8] = {};
  EXPECT_EQ(f.Read(in, 8), 4u);  // short at the end of the file
  EXPECT_EQ(in[3], 0xFF);
  EXPECT_EQ(f.Read(in, 8), 0u);
  // The object is open, so the call reaches the host, which refuses it; the count stays 0.
  EXPECT_EQ(f.Write(out, 4), 0u);  // open for reading only
  f.Close();
  EXPECT_FALSE(f.OpenRead("fehlt.dat"));
  EXPECT_FALSE(f.IsOpen());
  EXPECT_EQ(f.Write(out, 4), 0u);
  EXPECT_EQ(f.Read(in, 4), 0u);
}

}  // namespace
}  // namespace pc
