/*
 * Wraps the host's descriptor calls for opening, reading, writing, mapping and reserving space.
 * Callers own the descriptors they get from Open and the duplicating functions and hand them back
 * to CloseFd. The looping transfers repeat after EINTR and carry on after short counts, so a
 * result below the request means end of file or an error. The positioned variants take an offset
 * and leave the shared file position alone.
 */
#include "platform/dos/host_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace pc::hostfile {

namespace {
// Append opens for reading too where it may, to look for a Ctrl-Z at the end.
constexpr int kFlags[] = {O_RDONLY, O_WRONLY | O_CREAT | O_TRUNC, O_RDWR | O_CREAT | O_APPEND};
constexpr off_t kLastBlock = 128;
constexpr char kCtrlZ = 26;
}  // namespace

int Open(const std::string& path, Mode mode) {
  if (path.empty()) return -1;
  // The mode's numeric value indexes kFlags, so the table must keep the order of the enumeration.
  // O_NOCTTY keeps an opened terminal from becoming the controlling one.
  int flags = kFlags[static_cast<int>(mode)] | O_CLOEXEC | O_NOCTTY;
  int fd = ::open(path.c_str(), flags, 0666);
  // A file that may be written but not read refuses O_RDWR, so appending tries again with write
  // access alone.
  if (fd < 0 && mode == Mode::Append) fd = ::open(path.c_str(), (flags & ~O_RDWR) | O_WRONLY, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  // Opening a directory for reading succeeds on the host, so the type is checked afterwards; block
  // devices are turned away too.
  bool usable = fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
  if (!usable) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void CloseFd(int fd) {
  if (fd >= 0) ::close(fd);
}

int DuplicateStandardInput() { return Duplicate(STDIN_FILENO); }

// The duplicate shares its file position with the original but is closed separately, so closing it
// leaves standard input open.
int Duplicate(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

// On a pipe lseek fails with -1, which counts as not past the start.
bool PastStart(int fd) { return ::lseek(fd, 0, SEEK_CUR) > 0; }

bool ReadAll(int fd, std::string& out) {
  // Straight into the text's own storage, sized for the whole file (and one byte more, so that
  // the end is seen without growing); a device or a growing file makes it grow as needed.
  struct stat st {};
  std::size_t expected =
      fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
  // For a 10000-byte file the buffer holds 10001: the first read can fill 10000, and the next,
  // asking for one byte, returns 0 and ends the loop without doubling.
  out.resize(std::max<std::size_t>(expected + 1, 4096));
  std::size_t used = 0;
  for (;;) {
    if (used == out.size()) out.resize(out.size() * 2);
    ssize_t n = ::read(fd, out.data() + used, out.size() - used);
    if (n > 0) {
      used += static_cast<std::size_t>(n);
    } else if (n == 0) {
      out.resize(used);
      return true;
    } else if (errno != EINTR) {
      // Bytes read before the error are dropped, so a failure never leaves a partial text.
      out.clear();
      return false;
    }
  }
}

std::size_t ReadSome(int fd, void* buffer, std::size_t count) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, p + done, count - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return done;
}

std::uint64_t NextData(int fd, std::uint64_t offset) {
  off_t at = ::lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
  if (at >= 0) return static_cast<std::uint64_t>(at);
  // ENXIO means no data follows offset, so the rest up to the file's size is a hole and that size
  // is returned. With other errors, such as a file that cannot seek, offset itself comes back and
  // is treated as data. A successful lseek above moves the file position.
  if (errno != ENXIO) return offset;
  struct stat st {};
  return fstat(fd, &st) == 0 && static_cast<std::uint64_t>(st.st_size) > offset ? static_cast<std::uint64_t>(st.st_size)
                                                                                 : offset;
}

std::size_t ReadSomeAt(int fd, void* buffer, std::size_t count, std::uint64_t offset) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pread(fd, p + done, count - done, static_cast<off_t>(offset + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return done;
}
// Not repeated after EINTR, so a signal can break off a wait for input.
long ReadOnce(int fd, void* buffer, std::size_t count) { return ::read(fd, buffer, count); }

std::size_t WriteAllGathered(int fd, std::span<const std::string_view> parts) {
  constexpr std::size_t kMaxParts = 64;  // far below the host's limit; more go in further calls
  std::size_t done = 0;
  std::size_t first = 0;  // parts[first], from byte `skip` on, is the next still to go out
  std::size_t skip = 0;
  // Steps past n bytes that went out (and past empty parts).
  auto advance = [&](std::size_t n) {
    // With parts of 5, 0 and 3 bytes and 6 written, the first part uses up 5, the empty one is
    // passed, and skip becomes 1 in the third.
    while (first < parts.size() && n >= parts[first].size() - skip) {
      n -= parts[first].size() - skip;
      ++first;
      skip = 0;
    }
    skip += n;
  };
  // Afterwards parts[first] always has bytes left, so writev is never called with nothing to
  // write; a list of empty parts skips the loop altogether.
  advance(0);
  while (first < parts.size()) {
    iovec vectors[kMaxParts];
    int count = 0;
    for (std::size_t i = first; i < parts.size() && count < static_cast<int>(kMaxParts); ++i, ++count) {
      const std::size_t from = i == first ? skip : 0;
      vectors[count] = {const_cast<char*>(parts[i].data() + from), parts[i].size() - from};
    }
    ssize_t n = ::writev(fd, vectors, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
    advance(static_cast<std::size_t>(n));
  }
  return done;
}

std::size_t WriteAll(int fd, const void* bytes, std::size_t count) {
  const std::string_view part(static_cast<const char*>(bytes), count);
  return WriteAllGathered(fd, std::span(&part, 1));
}

std::size_t WriteAllAt(int fd, const void* bytes, std::size_t count, std::uint64_t offset) {
  const auto* p = static_cast<const char*>(bytes);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd, p + done, count - done, static_cast<off_t>(offset + done));
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  return done;
}

// Looks only at the last 128 bytes and cuts at the first Ctrl-Z there, dropping whatever follows
// it. In a 300-byte file the block starts at 172, so a Ctrl-Z at block index 100 leaves 272 bytes.
void CutTrailingCtrlZ(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return;
  off_t start = st.st_size > kLastBlock ? st.st_size - kLastBlock : 0;
  char block[kLastBlock];
  ssize_t n = ::pread(fd, block, static_cast<std::size_t>(st.st_size - start), start);
  if (n <= 0) return;
  if (const void* z = std::memchr(block, kCtrlZ, static_cast<std::size_t>(n)))
    (void)::ftruncate(fd, start + (static_cast<const char*>(z) - block));
}

std::int64_t RegularFileSize(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

// The offset must be a multiple of the page size, or mmap fails. Null stands for both an empty
// range and a failed mapping; the caller passes the same length to Unmap.
const char* MapForReading(int fd, std::uint64_t offset, std::size_t length, bool populate) {
  if (length == 0) return nullptr;
  int flags = MAP_PRIVATE | (populate ? MAP_POPULATE : 0);
  void* view = ::mmap(nullptr, length, PROT_READ, flags, fd, static_cast<off_t>(offset));
  if (view == MAP_FAILED) return nullptr;
  (void)::madvise(view, length, MADV_SEQUENTIAL);
  return static_cast<const char*>(view);
}

void Unmap(const char* view, std::size_t length) {
  if (view != nullptr) ::munmap(const_cast<char*>(view), length);
}

// The mapping stays valid: pages released here are read from the file again when touched. The part
// must start on a page boundary for madvise to accept it.
void ReleaseView(const char* part, std::size_t length) {
  if (part != nullptr && length != 0) (void)::madvise(const_cast<char*>(part), length, MADV_DONTNEED);
}

// Device and inode are compared, so another spelling, a hard link or a symbolic link to the open
// file also matches.
bool IsOpenFile(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

bool ReserveRoom(int fd, std::uint64_t offset, std::uint64_t length) {
  constexpr decltype(statfs::f_type) kInMemory[] = {0x01021994 /* tmpfs */, static_cast<decltype(statfs::f_type)>(0x858458f6) /* ramfs */};
  struct statfs fs {};
  if (::fstatfs(fd, &fs) != 0 || std::find(std::begin(kInMemory), std::end(kInMemory), fs.f_type) != std::end(kInMemory))
    return false;
  // FALLOC_FL_KEEP_SIZE leaves the visible size alone, so readers see no zeros past the written
  // data.
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(length)) == 0;
}

// Cutting a file to the length it has drops what was allocated past it.
void GiveBackRoomPastEnd(int fd) {
  struct stat st {};
  // The file must not grow between these two calls, since bytes added after fstat would be cut
  // off.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) (void)::ftruncate(fd, st.st_size);
}

bool SeekTo(int fd, std::uint64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

}  // namespace pc::hostfile
