/*
 * Reads standard input through its descriptor and works out how much memory a load may still take.
 * The memory figure is the minimum of three independent bounds, where a source without a bound
 * yields the largest 64-bit value and so drops out of the comparison.
 */
#include "platform/host/start/standard_input.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>

#include "platform/host/start/control_group.h"
#include "platform/machine/machine.h"

namespace pc::host {

namespace {

std::uint64_t MemAvailable() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::uint64_t kb = 0;
  std::string unit;
  while (in >> key >> kb >> unit)
    if (key == "MemAvailable:") return kb * 1024;
  return ~std::uint64_t{0};
}

std::uint64_t AddressSpaceLeft() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return ~std::uint64_t{0};
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  // The first field of statm is the total program size in pages: 1000 pages of 4096 bytes count as
  // 4096000 bytes used.
  std::uint64_t used = pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
  // Usage can exceed a limit that was lowered later; the test keeps the unsigned difference from
  // wrapping.
  return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

}  // namespace

bool StandardInputHoldsText() {
  struct stat st {};
  if (fstat(STDIN_FILENO, &st) != 0) return false;
  return S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode) || S_ISSOCK(st.st_mode);
}

std::size_t ReadStandardInput(Machine& machine, void* buffer, std::size_t count) {
  auto* p = static_cast<char*>(buffer);
  std::size_t done = 0;
  // A pipe or socket may deliver less than was asked for, so reading goes on until the buffer is
  // full, input ends or an error occurs.
  while (done < count) {
    ssize_t n = ::read(STDIN_FILENO, p + done, count - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      // If no termination is pending, Poll returns and the read is tried again with done
      // unchanged.
      machine.Poll();  // a termination signal ends the program here
    } else {
      break;
    }
  }
  return done;
}

long ReadStandardInputOnce(void* buffer, std::size_t count) { return ::read(STDIN_FILENO, buffer, count); }

std::uint64_t AvailableMemory() { return std::min({MemAvailable(), AddressSpaceLeft(), ControlGroupMemoryLeft()}); }

}  // namespace pc::host
