#pragma once
// Helpers for the tests of the host lines with a real peer: wait for bytes with a generous
// time-out (never a fixed sleep), on a line or on the peer's descriptor.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/devices/host_line.h"

namespace pc::testing {

inline constexpr int kPeerTimeoutMs = 5000;

inline long long ElapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// Reads from the line until `want` bytes have come, the line closed, or the time-out passed.
inline std::string ReadFromLine(HostLine& line, std::size_t want, int timeoutMs = kPeerTimeoutMs) {
  std::string got;
  auto start = std::chrono::steady_clock::now();
  while (got.size() < want && !line.Closed() && ElapsedMs(start) < timeoutMs) {
    pollfd p{line.Fd(), POLLIN, 0};
    poll(&p, 1, 50);
    std::uint8_t buf[256];
    line.Pump();
    std::size_t n = line.Read(buf, sizeof buf);
    got.append(reinterpret_cast<char*>(buf), n);
  }
  return got;
}

// Reads until the line reports the far end gone; true when it did within the time-out.
inline bool WaitLineClosed(HostLine& line, int timeoutMs = kPeerTimeoutMs) {
  ReadFromLine(line, static_cast<std::size_t>(-1), timeoutMs);
  return line.Closed();
}

// Reads from a descriptor until `want` bytes have come, end of file, or the time-out.
inline std::string ReadFromFd(int fd, std::size_t want, int timeoutMs = kPeerTimeoutMs) {
  std::string got;
  auto start = std::chrono::steady_clock::now();
  while (got.size() < want && ElapsedMs(start) < timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[256];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

inline void WriteToFd(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace pc::testing
