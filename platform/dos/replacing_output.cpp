#include "platform/dos/replacing_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/dos/file_ops.h"
#include "platform/dos/host_file.h"

namespace pc {

namespace {

// The mode a new file gets from open(): all read and write bits the umask leaves.
mode_t NewFileMode() {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool ReplacingOutput::Create(std::string_view name) {
  Abandon();
  const std::string path = ResolveName(name);
  if (path.empty()) return false;
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;  // through links
  struct stat link {};
  const bool dangling = !exists && ::lstat(path.c_str(), &link) == 0;
  target_ = path;
  if (exists) {
    char real[PATH_MAX];
    // A file the user may not write is not replaced behind its back: that fails as in place.
    if (!S_ISREG(st.st_mode) || st.st_nlink > 1 || ::access(path.c_str(), W_OK) != 0 ||
        ::realpath(path.c_str(), real) == nullptr) {
      file_.Adopt(hostfile::Open(path, hostfile::Mode::Create));
      return file_.IsOpen();
    }
    target_ = real;
  }
  std::size_t slash = target_.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
  std::string temporary = directory + "." + target_.substr(directory.size()) + ".XXXXXX";
  int fd = dangling ? -1 : ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {  // the directory takes no new file (or a link names a file yet to be made)
    file_.Adopt(hostfile::Open(path, hostfile::Mode::Create));
    return file_.IsOpen();
  }
  temporary_ = temporary;
  // The owner first: a change of owner clears the set-user-ID bits the mode then gives back.
  if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
    // Only root gives a file away: the new one is the user's then.
  }
  ::fchmod(fd, exists ? st.st_mode & 07777 : NewFileMode());
  file_.Adopt(fd);
  return true;
}

bool ReplacingOutput::Commit() {
  if (temporary_.empty()) {
    file_.Close();
    return true;
  }
  // Renamed once it is written whole: a kill, a full disk or a failed write leaves the old file.
  // It is not forced to the disk first (neither cp nor a compiler does): on a large output that
  // would cost as much as the conversion, and ext4, the usual file system, writes a file renamed
  // over another before the rename itself.
  file_.Close();
  bool ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
  if (!ok) ::unlink(temporary_.c_str());
  temporary_.clear();
  return ok;
}

void ReplacingOutput::GiveBackOldPages() const {
  if (temporary_.empty()) return;
  const int fd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
}

void ReplacingOutput::Abandon() {
  file_.Close();
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace pc
