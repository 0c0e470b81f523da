#pragma once
// The memory the control groups of this process still leave it: cgroup v2 (memory.max less
// memory.current) and cgroup v1 (memory.limit_in_bytes less memory.usage_in_bytes), at every
// level from the process's own group (as /proc/self/cgroup names it) up to the hierarchy's root;
// the least of them counts.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::host {

inline constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};

// procSelfCgroup is the text of /proc/self/cgroup, mounts the folder the hierarchies are mounted
// in (/sys/fs/cgroup: v2 there or in unified/, v1 in memory/); kNoLimit where no limit applies.
std::uint64_t ControlGroupMemoryLeft(std::string_view procSelfCgroup, const std::string& mounts);
// The same for this process.
std::uint64_t ControlGroupMemoryLeft();

}  // namespace pc::host
