#include "platform/dos/replacing_output.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/testing/scratch_dir.h"

namespace pc {
namespace {

namespace fs = std::filesystem;

class ReplacingOutputTest : public testing::ScratchDir {
protected:
  static bool Write(ReplacingOutput& out, const std::string& bytes) {
    return out.file().Write(bytes.data(), bytes.size()) == bytes.size();
  }
  static int Entries() { return static_cast<int>(std::distance(fs::directory_iterator("."), fs::directory_iterator())); }
  static unsigned Mode(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
};

// Until Commit the old file stays as it was and the new bytes are beside it; Commit puts them in
// its place with its mode. A new file gets the mode open() would give it.
TEST_F(ReplacingOutputTest, ReplacesWholeAtCommit) {
  Put("out.log", "alt");
  ASSERT_EQ(chmod("out.log", 0640), 0);
  ReplacingOutput out;
  ASSERT_TRUE(out.Create("OUT.LOG"));  // the DOS name finds the file
  EXPECT_TRUE(out.replacing());
  ASSERT_TRUE(Write(out, "neu"));
  EXPECT_EQ(Get("out.log"), "alt");
  EXPECT_EQ(Entries(), 2);
  ASSERT_TRUE(out.Commit());
  EXPECT_EQ(Get("out.log"), "neu");
  EXPECT_EQ(Mode("out.log"), 0640u);
  EXPECT_EQ(Entries(), 1);

  mode_t mask = ::umask(022);
  ReplacingOutput fresh;
  ASSERT_TRUE(fresh.Create("new.log"));
  ASSERT_TRUE(Write(fresh, "x"));
  EXPECT_FALSE(Exists("new.log"));
  ASSERT_TRUE(fresh.Commit());
  ::umask(mask);
  EXPECT_EQ(Get("new.log"), "x");
  EXPECT_EQ(Mode("new.log"), 0644u);
}

TEST_F(ReplacingOutputTest, AbandonedOrDestroyedBeforeCommitLeavesTheOldFile) {
  Put("out.log", "alt");
  {
    ReplacingOutput out;
    ASSERT_TRUE(out.Create("out.log"));
    ASSERT_TRUE(Write(out, "halb"));
  }
  ReplacingOutput fresh;
  ASSERT_TRUE(fresh.Create("new.log"));
  fresh.Abandon();
  EXPECT_EQ(Get("out.log"), "alt");
  EXPECT_FALSE(Exists("new.log"));
  EXPECT_EQ(Entries(), 1);
}

// Through a symlink its target is replaced and the link stays; a file with a second hard link and
// a device are written in place (replacing would part the links, a device has no place beside it).
TEST_F(ReplacingOutputTest, LinksAndDevices) {
  Put("target.log", "alt");
  fs::create_symlink("target.log", "link.log");
  Put("one.log", "alt");
  fs::create_hard_link("one.log", "two.log");
  struct Case {
    const char* name;
    bool replacing;
    const char* seen;  // where the bytes show
  } cases[] = {{"link.log", true, "target.log"}, {"one.log", false, "two.log"}, {"/dev/null", false, nullptr}};
  for (const Case& c : cases) {
    ReplacingOutput out;
    ASSERT_TRUE(out.Create(c.name)) << c.name;
    EXPECT_EQ(out.replacing(), c.replacing) << c.name;
    ASSERT_TRUE(Write(out, "neu"));
    ASSERT_TRUE(out.Commit()) << c.name;
    if (c.seen) {
      EXPECT_EQ(Get(c.seen), "neu") << c.name;
    }
  }
  EXPECT_TRUE(fs::is_symlink("link.log"));
  EXPECT_EQ(Entries(), 4);
}

// A file the user may not write is not replaced behind its back; a directory that takes no new
// file gets the file written in place.
TEST_F(ReplacingOutputTest, WhatTheUserMayNotWrite) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  Put("ro.log", "alt");
  ASSERT_EQ(chmod("ro.log", 0444), 0);
  ReplacingOutput readOnly;
  EXPECT_FALSE(readOnly.Create("ro.log"));
  EXPECT_EQ(Get("ro.log"), "alt");

  fs::create_directory("dir");
  Put("dir/out.log", "alt");
  ASSERT_EQ(chmod("dir", 0555), 0);
  ReplacingOutput inPlace;
  ASSERT_TRUE(inPlace.Create("dir/out.log"));
  EXPECT_FALSE(inPlace.replacing());
  ASSERT_TRUE(Write(inPlace, "neu"));
  EXPECT_TRUE(inPlace.Commit());
  chmod("dir", 0755);
  EXPECT_EQ(Get("dir/out.log"), "neu");
}

}  // namespace
}  // namespace pc
