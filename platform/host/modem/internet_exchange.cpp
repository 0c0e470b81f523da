/*
 * Opens the listening socket and turns dialled targets and waiting connections into calls for the
 * modem. Network calls get the same wait set that the listener is watched in, so one descriptor
 * wakes the modem for both. Until Listen has succeeded, ListeningPort gives 0 and TakeCaller gives
 * null, while Dial works without it.
 */
#include "platform/host/modem/internet_exchange.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/socket.h>

#include <algorithm>

#include "platform/host/modem/demo_call.h"
#include "platform/host/modem/network_call.h"

namespace pc::host {

bool InternetExchange::Listen(const std::string& where, std::string& error) {
  std::string host = "127.0.0.1", port = where;
  // Splits at the last colon, since an IPv6 address has colons of its own: "[::1]:2323" gives
  // "[::1]" and "2323", and the brackets go because getaddrinfo wants the bare address.
  if (std::size_t colon = where.rfind(':'); colon != std::string::npos) {
    host = where.substr(0, colon);
    port = where.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  }
  if (port.empty() || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    error = "listen=PORT oder listen=ADRESSE:PORT erwartet";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // Numeric host and port only, so getaddrinfo never has to ask a name server and cannot stall
  // here.
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
    error = "keine Adresse zum Annehmen: " + where;
    return false;
  }
  UniqueFd fd(socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  int one = 1;
  if (fd) setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  bool ok = fd && bind(fd.get(), found->ai_addr, found->ai_addrlen) == 0 && listen(fd.get(), 4) == 0;
  // Saved before freeaddrinfo and the closing of fd, either of which may change errno.
  int err = errno;
  freeaddrinfo(found);
  if (!ok) {
    error = "Port " + where + " nicht anzunehmen: " + GermanReason(err);
    return false;
  }
  listener_ = std::move(fd);
  waits_.Watch(listener_.get(), EPOLLIN);
  return true;
}

int InternetExchange::ListeningPort() const {
  if (!listener_) return 0;
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&a), &len) != 0) return 0;
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
}

std::unique_ptr<ModemCall> InternetExchange::Dial(const DialTarget& target, Ms now) {
  if (IsDemoHost(target.host)) return std::make_unique<DemoCall>(now);
  return std::make_unique<NetworkCall>(clock_, waits_, *resolver_, *connector_, target);
}

std::unique_ptr<ModemCall> InternetExchange::TakeCaller(Ms) {
  if (!listener_) return nullptr;
  // The listener is non-blocking, so with nobody waiting this fails at once and the modem can ask
  // at every look.
  UniqueFd fd(accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (!fd) return nullptr;
  return std::make_unique<NetworkCall>(clock_, waits_, std::move(fd));
}

}  // namespace pc::host
