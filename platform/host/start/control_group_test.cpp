/*
 * Builds small control group trees in the scratch directory and checks how much memory
 * ControlGroupMemoryLeft reports for a process placed in them. Each case writes limit and usage
 * files first, then passes the text of a process's group list along with the tree's root. The
 * expected values are limit minus usage at the tightest level, or kNoLimit where no level sets a
 * bound.
 */
#include "platform/host/start/control_group.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/scratch_dir.h"

namespace pc::host {
namespace {

class ControlGroup : public testing::ScratchDir {
protected:
  // The paths are relative to the current directory, which Root() returns in absolute form, so the
  // files written here are the ones the function finds.
  void Group(const std::string& dir, const char* limitFile, const std::string& limit, const char* usageFile,
             const std::string& usage) {
    std::filesystem::create_directories(dir);
    Put(dir + "/" + limitFile, limit + "\n");
    Put(dir + "/" + usageFile, usage + "\n");
  }
  std::string Root() const { return std::filesystem::current_path().string(); }
};

TEST_F(ControlGroup, TheLeastThatAnyLevelLeavesCounts) {
  // v2 at the mount itself: the process's group leaves 300, the one above it 100.
  Put("cgroup.controllers", "memory\n");
  Group("a", "memory.max", "1000", "memory.current", "900");
  Group("a/b", "memory.max", "max", "memory.current", "50");
  Group("a/b/c", "memory.max", "500", "memory.current", "200");
  EXPECT_EQ(ControlGroupMemoryLeft("0::/a/b/c\n", Root()), 100u);
  EXPECT_EQ(ControlGroupMemoryLeft("0::/a/b\n", Root()), 100u);
  // A group the process cannot see: the root's own limits (none here).
  EXPECT_EQ(ControlGroupMemoryLeft("0::/elsewhere\n", Root()), kNoLimit);
}

TEST_F(ControlGroup, VersionOneMemoryAndAHybridLayout) {
  Group("memory", "memory.limit_in_bytes", "9223372036854771712", "memory.usage_in_bytes", "5000");
  Group("memory/job", "memory.limit_in_bytes", "4000", "memory.usage_in_bytes", "2500");
  std::filesystem::create_directories("unified/job");
  Put("unified/cgroup.controllers", "\n");
  Group("unified/job", "memory.max", "10000", "memory.current", "1000");
  const char* self = "9:name=systemd:/\n4:memory:/job\n1:cpu,cpuacct:/\n0::/job\n";
  // The version 1 group leaves 4000 - 2500 = 1500 and the unified one 10000 - 1000 = 9000; the
  // smaller wins.
  EXPECT_EQ(ControlGroupMemoryLeft(self, Root()), 1500u);
  // The memory controller is also found inside a comma-separated list.
  EXPECT_EQ(ControlGroupMemoryLeft("4:cpu,memory:/job\n", Root()), 1500u);
  EXPECT_EQ(ControlGroupMemoryLeft("4:memory:/\n", Root()), kNoLimit);  // the huge "no limit"
  // Usage above the limit must give 0, not an unsigned wrap of 4000 - 4096.
  Group("memory/full", "memory.limit_in_bytes", "4000", "memory.usage_in_bytes", "4096");
  EXPECT_EQ(ControlGroupMemoryLeft("4:memory:/full\n", Root()), 0u);
  EXPECT_EQ(ControlGroupMemoryLeft("garbage\n::\n", Root()), kNoLimit);
}

}  // namespace
}  // namespace pc::host
