#pragma once
// What the benchmarks share: a clock read in seconds, the median of their rounds and a scratch
// directory in memory where the machine has one (the time to start is measured, not the disk's).
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// The clock (CLOCK_MONOTONIC, a CPU time clock) in seconds.
inline double Seconds(clockid_t id) {
  timespec t{};
  clock_gettime(id, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A new directory named prefix-XXXXXX in /dev/shm (else the temporary directory); empty on failure.
inline std::filesystem::path MakeScratchDirectory(const std::string& prefix) {
  namespace fs = std::filesystem;
  fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  std::string dirTemplate = (base / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(dirTemplate.data()) == nullptr) return {};
  return dirTemplate;
}

}  // namespace bench
