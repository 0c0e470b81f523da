#include "platform/dos/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/dos/dos_name.h"
#include "platform/dos/host_file.h"

namespace pc {

namespace {

// lstat does not follow links, so a dangling link counts as existing and a rename will not
// overwrite it.
bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of dir whose name equals name without regard to case; the first in byte order when
// several do, so the choice does not depend on the order the host lists them in.
std::optional<std::string> FindIgnoringCase(const std::string& dir, std::string_view name) {
  // ResolveName passes an empty directory for the first component of a relative name.
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* e = ::readdir(d)) {
    std::string_view entry(e->d_name);
    if (EqualIgnoringCase(entry, name) && (!best || entry < *best)) best = std::string(entry);
  }
  ::closedir(d);
  return best;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::lstat(a.c_str(), &sa) == 0 && ::lstat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

}  // namespace

std::string ResolveName(std::string_view name) {
  std::string typed(name);
  // The untouched name is tried first, so a host file with a real backslash in its name can still
  // be reached.
  if (typed.empty() || Exists(typed)) return typed;
  std::string path = DosSlashes(typed);
  if (Exists(path)) return path;
  // Component by component: each that does not exist as typed is looked for in its directory.
  std::string resolved = path.front() == '/' ? "/" : "";
  std::size_t start = resolved.size();
  bool found = true;
  // A trailing slash leaves start equal to the size for one last empty component, which adds
  // nothing; start then passes the size and the loop ends.
  while (start <= path.size()) {
    std::size_t slash = std::min(path.find('/', start), path.size());
    std::string_view part(path.data() + start, slash - start);
    std::string candidate = resolved + std::string(part);
    if (found && !part.empty() && part != "." && part != ".." && !Exists(candidate)) {
      std::optional<std::string> match = FindIgnoringCase(resolved, part);
      // After the first miss the remaining components are copied as typed, since there is no
      // directory to search: "post/ein/NEU.LOG" becomes "Post/Ein/NEU.LOG".
      found = match.has_value();
      if (found) candidate = resolved + *match;
    }
    resolved = candidate;
    if (slash < path.size()) resolved += '/';
    start = slash + 1;
  }
  return resolved;
}

bool NamesStream(std::string_view name) {
  struct stat st {};
  return ::stat(ResolveName(name).c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode));
}

bool DeleteFile(std::string_view name) {
  std::string path = ResolveName(name);
  struct stat st {};
  // Because of lstat, a symbolic link is deleted itself, even when it points to a directory.
  if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(path.c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string source = ResolveName(from);
  std::string target = ResolveName(to);
  if (source.empty() || target.empty() || !Exists(source)) return false;
  if (Exists(target)) {
    // As under DOS, a rename never replaces another file; on the same file it changes the case.
    if (!SameFile(source, target)) return false;
    std::string typed = DosSlashes(std::string(to));
    // The directory comes from the resolved path and the last component from what was typed.
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is taken.
    target = target.substr(0, target.rfind('/') + 1) + typed.substr(typed.rfind('/') + 1);
  }
  return std::rename(source.c_str(), target.c_str()) == 0;
}

namespace {

// Writes a complete copy beside target (the host path) with the permission bits and renames it
// over target; the copy is gone when anything fails.
bool WriteCopyAndRename(const std::string& target, mode_t mode, const void* bytes, std::size_t count) {
  std::size_t slash = target.rfind('/');
  std::size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
  std::string copy = target.substr(0, nameAt) + "." + target.substr(nameAt) + ".XXXXXX";
  int fd = ::mkostemp(copy.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool written = ::fchmod(fd, mode) == 0 && hostfile::WriteAll(fd, bytes, count) == count && ::fsync(fd) == 0;
  written = ::close(fd) == 0 && written;
  if (!written || std::rename(copy.c_str(), target.c_str()) != 0) {
    ::unlink(copy.c_str());
    return false;
  }
  return true;
}

}  // namespace

bool ReplaceFileContent(std::string_view name, const void* bytes, std::size_t count) {
  char real[PATH_MAX];
  std::string path = ResolveName(name);
  struct stat st {};
  if (path.empty() || ::realpath(path.c_str(), real) == nullptr || ::stat(real, &st) != 0 ||
      !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR))
    return false;
  return WriteCopyAndRename(real, st.st_mode & 07777, bytes, count);
}

bool WriteFileWhole(std::string_view name, const void* bytes, std::size_t count) {
  std::string path = ResolveName(name);
  if (path.empty()) return false;
  if (Exists(path)) return ReplaceFileContent(path, bytes, count);
  return WriteCopyAndRename(path, 0644, bytes, count);
}

bool MakeDirectories(std::string_view name) {
  std::string path = DosSlashes(std::string(name));
  for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    struct stat st {};
    if (::stat(part.c_str(), &st) != 0) {
      if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    } else if (!S_ISDIR(st.st_mode)) {
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

}  // namespace pc
