/*
 * Compares the device and inode of /proc/self/exe with those of the given path; a failed lookup of
 * either answers false.
 */
#include "platform/host/start/own_executable.h"

#include <sys/stat.h>

namespace pc::host {

bool IsOwnExecutable(const std::string& path, bool followLinks) {
  struct stat own {};
  struct stat file {};
  if (::stat("/proc/self/exe", &own) != 0) return false;
  // lstat reports a link as a link, which S_ISREG below then rejects.
  const int found = followLinks ? ::stat(path.c_str(), &file) : ::lstat(path.c_str(), &file);
  return found == 0 && S_ISREG(file.st_mode) && file.st_dev == own.st_dev && file.st_ino == own.st_ino;
}

}  // namespace pc::host
