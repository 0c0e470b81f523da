#include "platform/host/start/control_group.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace pc::host {

namespace {

// v1 reports "no limit" as a huge number near 2^63.
constexpr std::uint64_t kUnlimitedAbove = std::uint64_t{1} << 62;

// A number from the first word of a file; none for "max" or a file that cannot be read.
bool ReadNumber(const std::filesystem::path& path, std::uint64_t& value) {
  std::ifstream in(path);
  std::string word;
  if (!(in >> word) || word.empty() || word.size() > 20 || word.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoull(word);
  return true;
}

// The least that the limits of `group` and of each group above it up to `mount` leave.
std::uint64_t LeftAlong(const std::filesystem::path& mount, std::string_view group, const char* limitFile,
                        const char* usageFile) {
  std::error_code ignored;
  if (!std::filesystem::is_directory(mount, ignored)) return kNoLimit;
  std::filesystem::path relative = std::filesystem::path(std::string(group)).relative_path();
  // Inside a container the named group may not be visible: its root is the process's group then.
  std::filesystem::path dir = mount / relative;
  if (!std::filesystem::is_directory(dir, ignored)) dir = mount;
  std::uint64_t left = kNoLimit;
  for (;;) {
    std::uint64_t limit = 0, usage = 0;
    if (ReadNumber(dir / limitFile, limit) && limit < kUnlimitedAbove && ReadNumber(dir / usageFile, usage))
      left = std::min(left, limit > usage ? limit - usage : 0);
    if (dir == mount || !dir.has_parent_path() || dir.parent_path() == dir) break;
    dir = dir.parent_path();
  }
  return left;
}

}  // namespace

std::uint64_t ControlGroupMemoryLeft(std::string_view procSelfCgroup, const std::string& mounts) {
  const std::filesystem::path root(mounts);
  std::uint64_t left = kNoLimit;
  std::istringstream lines{std::string(procSelfCgroup)};
  for (std::string line; std::getline(lines, line);) {
    // "ID:CONTROLLERS:PATH"; v2 is "0::PATH".
    const std::size_t first = line.find(':'), second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string_view group = std::string_view(line).substr(second + 1);
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      for (const char* at : {"", "unified"}) {
        const std::filesystem::path mount = *at ? root / at : root;
        std::error_code ignored;
        if (std::filesystem::exists(mount / "cgroup.controllers", ignored))
          left = std::min(left, LeftAlong(mount, group, "memory.max", "memory.current"));
      }
      continue;
    }
    std::istringstream names(controllers);
    for (std::string name; std::getline(names, name, ',');)
      if (name == "memory")
        left = std::min(left, LeftAlong(root / "memory", group, "memory.limit_in_bytes", "memory.usage_in_bytes"));
  }
  return left;
}

std::uint64_t ControlGroupMemoryLeft() {
  std::ifstream in("/proc/self/cgroup");
  std::ostringstream text;
  text << in.rdbuf();
  return ControlGroupMemoryLeft(text.str(), "/sys/fs/cgroup");
}

}  // namespace pc::host
