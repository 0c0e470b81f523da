#pragma once
// Whole-file DOS services and the case-insensitive name rule.
#include <cstddef>
#include <string>
#include <string_view>

namespace pc {

// The host path for a DOS name: the name as typed when it exists, else the entry of its directory
// that matches it without regard to case, else the name as typed (for creating).
std::string ResolveName(std::string_view name);

// Whether the DOS name is a FIFO, a pipe (/dev/stdin, <(...)) or a character device: no file a
// directory search lists, but bytes that come in.
bool NamesStream(std::string_view name);

bool DeleteFile(std::string_view name);
bool RenameFile(std::string_view from, std::string_view to);
// Gives an existing file a new content as a whole: a complete copy is written beside it, with its
// permission bits, and renamed over it, so the old file stays whole when anything fails and a
// running program's file can be replaced. A read-only file (the DOS attribute: no owner write
// bit) is not replaced. Through a symbolic link the file it names is replaced. False when the
// file kept its old content.
bool ReplaceFileContent(std::string_view name, const void* bytes, std::size_t count);
// The same for a file that may not exist yet: a new one is written as a copy beside its place,
// with the permission bits 0644, and renamed to its name.
bool WriteFileWhole(std::string_view name, const void* bytes, std::size_t count);
// The directory and each missing one above it, for their owner alone (0700); false when one
// cannot be made or a file stands in the way.
bool MakeDirectories(std::string_view name);

}  // namespace pc
