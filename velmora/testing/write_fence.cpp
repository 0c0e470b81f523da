/*
 * Restricts changes on disk with a Landlock rule set that starts out denying them and is then
 * opened for the given directories. RaiseWriteFence asks for the kernel's Landlock version,
 * creates the rules, adds one per directory and applies them last, so a failure before that leaves
 * file access as it was. The calling thread is bound, with the threads and children it starts
 * later, so raise the fence before starting others.
 */
#include "velmora/testing/write_fence.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace velmora {

namespace {

constexpr std::uint64_t kTruncate = 1ULL << 14;  // known to the kernel from version 3 of the fence

// Everything that changes the file system; reading and executing are left alone.
std::uint64_t ChangingAccess(long version) {
  std::uint64_t access = LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_REMOVE_DIR |
                         LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR |
                         LANDLOCK_ACCESS_FS_MAKE_DIR | LANDLOCK_ACCESS_FS_MAKE_REG |
                         LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO |
                         LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
  // The kernel refuses a rule set with bits it does not know, so newer rights are added by
  // version.
  if (version >= 2) access |= LANDLOCK_ACCESS_FS_REFER;
  if (version >= 3) access |= kTruncate;
  return access;
}

// Owns one descriptor and closes it on the early returns too; copying is deleted because two
// owners would close it twice.
class Fd {
public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

bool RaiseWriteFence(const std::vector<std::filesystem::path>& writable, std::string& failure) {
  // With this flag the call returns the version number, not a descriptor, and -1 on failure.
  long version = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
  if (version < 1) {
    failure = Reason("no Landlock in this kernel");
    return false;
  }
  landlock_ruleset_attr ruleset{};
  ruleset.handled_access_fs = ChangingAccess(version);
  Fd rules(static_cast<int>(::syscall(SYS_landlock_create_ruleset, &ruleset, sizeof ruleset, 0)));
  if (rules.get() < 0) {
    failure = Reason("cannot create the rule set");
    return false;
  }
  for (const std::filesystem::path& dir : writable) {
    Fd dirFd(::open(dir.c_str(), O_PATH | O_CLOEXEC | O_DIRECTORY));
    if (dirFd.get() < 0) {
      failure = Reason("cannot open " + dir.string());
      return false;
    }
    landlock_path_beneath_attr beneath{};
    // Gives back beneath this directory all the rights the rule set handles.
    beneath.allowed_access = ruleset.handled_access_fs;
    beneath.parent_fd = dirFd.get();
    if (::syscall(SYS_landlock_add_rule, rules.get(), LANDLOCK_RULE_PATH_BENEATH, &beneath, 0) != 0) {
      failure = Reason("cannot allow " + dir.string());
      return false;
    }
  }
  // Without extra privileges the kernel rejects the restriction unless no_new_privs is set first.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::syscall(SYS_landlock_restrict_self, rules.get(), 0) != 0) {
    failure = Reason("cannot raise the fence");
    return false;
  }
  return true;
}

}  // namespace velmora
