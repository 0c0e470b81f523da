/*
 * Opens TCP connections for use as serial lines, either raw or with the Telnet protocol filtered
 * out. Both Open functions go through ConnectTcp, which splits the address, resolves it and tries
 * the results in turn until one connects. On a Telnet line, incoming bytes pass from ReadRaw
 * through libtelnet to OnEvent, which fills the buffer of the Read call in progress; outgoing
 * bytes pass through libtelnet and come back to OnEvent to be written raw.
 */
#include "platform/host/tcp_line.h"

#include <errno.h>
#include <libtelnet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace pc::host {

namespace {
constexpr int kConnectTimeoutMs = 10000;

// Expects a non-blocking socket, since a blocking one would wait inside connect and bypass the
// timeout. On failure err holds the reason.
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
  // Poll reports the socket ready after a refused connection too, so only SO_ERROR tells success
  // (0) from failure.
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &errLen) != 0) err = errno;
  return err == 0;
}

// Every option is refused: no entry but the end marker.
constexpr telnet_telopt_t kNoOptions[] = {{-1, 0, 0}};
}  // namespace

bool SplitHostPort(const std::string& text, std::string& host, std::string& port) {
  // The last colon separates the port, which lets an IPv6 host contain colons: "[::1]:23" gives
  // host "::1" and port "23" once the brackets are removed below.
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
  // Each failed address overwrites this, so the message gives the reason of the last one tried.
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
  // libtelnet keeps this pointer for its callbacks, so the object must stay at its address while
  // telnet_ exists. If telnet_ is null, Read and Write pass bytes through unchanged.
  telnet_ = telnet_init(kNoOptions, &TelnetLine::OnEvent, 0, this);
}

TelnetLine::~TelnetLine() {
  if (telnet_) telnet_free(telnet_);
}

void TelnetLine::OnEvent(telnet_t*, telnet_event_t* event, void* self) {
  auto* line = static_cast<TelnetLine*>(self);
  switch (event->type) {
    case TELNET_EV_DATA: {
      // Data never outgrows what was read, so it always fits the caller's buffer.
      std::size_t n = std::min(event->data.size, line->outRoom_ - line->outLength_);
      std::memcpy(line->out_ + line->outLength_, event->data.buffer, n);
      line->outLength_ += n;
      break;
    }
    case TELNET_EV_SEND:
      // Reached from telnet_send and also from telnet_recv when an option is answered, so a Read
      // may write to the socket.
      line->WriteRaw(reinterpret_cast<const std::uint8_t*>(event->data.buffer), event->data.size);
      break;
    default:
      break;  // negotiation is answered by libtelnet itself; commands carry nothing for the line
  }
}

std::size_t TelnetLine::Read(std::uint8_t* buffer, std::size_t n) {
  if (!telnet_) return ReadRaw(buffer, n);
  out_ = buffer;
  outRoom_ = n;
  outLength_ = 0;
  // A read that brings only protocol bytes yields no data; read again while there is more.
  std::array<std::uint8_t, 4096> raw;
  while (outLength_ == 0 && Fd() >= 0) {
    // At most n raw bytes are taken, because telnet_recv hands over all their data at once and
    // whatever exceeded the caller's buffer would be cut off in OnEvent.
    std::size_t got = ReadRaw(raw.data(), std::min(raw.size(), n));
    if (got == 0) break;
    // OnEvent runs inside this call, so outLength_ is up to date when the loop tests it again.
    telnet_recv(telnet_, reinterpret_cast<const char*>(raw.data()), got);
  }
  out_ = nullptr;
  return outLength_;
}

void TelnetLine::Write(const std::uint8_t* bytes, std::size_t n) {
  if (!telnet_) return WriteRaw(bytes, n);
  // A data byte of 255 is doubled here, as Telnet would otherwise take it for the start of a
  // command.
  telnet_send(telnet_, reinterpret_cast<const char*>(bytes), n);
}

}  // namespace pc::host
