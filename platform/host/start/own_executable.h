#pragma once
// Whether a file is the running program's own: the same file as the one the process runs (by
// device and inode), whatever name either goes by.
#include <string>

namespace pc::host {

// followLinks false: a symbolic link at path is not the program's file, even when it leads there.
bool IsOwnExecutable(const std::string& path, bool followLinks);

}  // namespace pc::host
