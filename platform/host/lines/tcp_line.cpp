#include "platform/host/lines/tcp_line.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>

namespace pc::host {

namespace {
constexpr int kConnectTimeoutMs = 10000;

bool ConnectWithin(int fd, const sockaddr* addr, socklen_t len, int& err) {
  if (connect(fd, addr, len) == 0) return true;
  if (errno != EINPROGRESS) {
    err = errno;
    return false;
  }
  pollfd p{fd, POLLOUT, 0};
  int ready;
  do ready = poll(&p, 1, kConnectTimeoutMs);
  while (ready < 0 && errno == EINTR);
  if (ready == 0) {
    err = ETIMEDOUT;
    return false;
  }
  socklen_t errLen = sizeof err;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen) != 0) err = errno;
  return err == 0;
}
}  // namespace

bool SplitHostPort(const std::string& text, std::string& host, std::string& port) {
  std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  host = text.substr(0, colon);
  port = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return !host.empty() && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
}

UniqueFd ConnectTcp(const std::string& hostPort, std::string& error) {
  std::string host, port;
  if (!SplitHostPort(hostPort, host, port)) {
    error = "Rechner:Port erwartet";
    return UniqueFd();
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    error = "Rechner unbekannt";
    return UniqueFd();
  }
  int err = ECONNREFUSED;
  UniqueFd fd;
  for (addrinfo* a = found; a; a = a->ai_next) {
    UniqueFd s(socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol));
    if (!s) {
      err = errno;
      continue;
    }
    if (ConnectWithin(s.get(), a->ai_addr, a->ai_addrlen, err)) {
      fd = std::move(s);
      break;
    }
  }
  freeaddrinfo(found);
  if (!fd) {
    error = GermanReason(err);
    return fd;
  }
  int one = 1;  // a serial line sends each byte at once
  setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

std::unique_ptr<TcpLine> TcpLine::Open(const std::string& hostPort, Clock& clock, std::string& error) {
  UniqueFd fd = ConnectTcp(hostPort, error);
  if (!fd) return nullptr;
  return std::make_unique<TcpLine>(std::move(fd), clock);
}

std::unique_ptr<TelnetLine> TelnetLine::Open(const std::string& hostPort, Clock& clock,
                                             std::string& error) {
  UniqueFd fd = ConnectTcp(hostPort, error);
  if (!fd) return nullptr;
  return std::make_unique<TelnetLine>(std::move(fd), clock);
}

TelnetLine::TelnetLine(UniqueFd fd, Clock& clock) : FdLine(std::move(fd), Kind::kSocket, clock) {
  session_.Start();
  Flush();
  Pump();  // the opening requests and, in Read, the answers go out at once
}

void TelnetLine::Flush() {
  std::string& out = session_.Outgoing();
  if (out.empty()) return;
  WriteRaw(reinterpret_cast<const std::uint8_t*>(out.data()), out.size());
  out.clear();
}

// One read of the host a call: a read that brought only protocol is reported as skipped bytes,
// which the UART lets take their wire time before it reads again, as data would.
std::size_t TelnetLine::Read(std::uint8_t* buffer, std::size_t n) {
  std::size_t got = ReadRaw(buffer, n);
  if (got == 0) return 0;
  std::size_t data = session_.Receive(buffer, got, buffer);  // data never outgrows what was read
  skipped_ += got - data;
  if (!session_.Outgoing().empty()) {
    Flush();
    Pump();
  }
  return data;
}

std::size_t TelnetLine::TakeSkipped() {
  std::size_t skipped = skipped_;
  skipped_ = 0;
  return skipped;
}

void TelnetLine::Write(const std::uint8_t* bytes, std::size_t n) {
  session_.Send(bytes, n);
  Flush();
}

}  // namespace pc::host
