#pragma once
// A fence around what this process may change on disk: after it is raised, files and directories
// can be created, written, renamed or removed only beneath the directories given; reading stays
// allowed everywhere. The kernel checks it (Landlock), so no path trick of a script gets past it,
// and it holds for the rest of the process's life. For tools that run scripts nobody vouches for.
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

// False, with the reason in `failure`, when the kernel offers no such fence or a directory
// cannot be opened; nothing is restricted then.
bool RaiseWriteFence(const std::vector<std::filesystem::path>& writable, std::string& failure);

}  // namespace velmora
