#pragma once
// The two host steps of a call that could block, behind small interfaces so that tests can put
// their own in place (a host that never answers, a name that never resolves): looking a name up
// and connecting. Both only start the work and report on it later; each has a descriptor that
// tells when to look again (readable for a lookup, writable for a connection).
#include <sys/socket.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/lines/fd_line.h"

namespace pc::host {

struct NetAddress {
  sockaddr_storage storage{};
  socklen_t length = 0;
};

class NameLookup {
public:
  virtual ~NameLookup() = default;
  // Readable when the answer is there; -1 when there is nothing to wait for.
  virtual int Fd() const = 0;
  // The addresses once known (none while the lookup runs); an empty list when the name does not
  // resolve.
  virtual std::optional<std::vector<NetAddress>> Result() = 0;
};

class Resolver {
public:
  virtual ~Resolver() = default;
  virtual std::unique_ptr<NameLookup> Start(const std::string& host, int port) = 0;
};

class ConnectAttempt {
public:
  enum class Outcome { kPending, kConnected, kRefused, kFailed };
  virtual ~ConnectAttempt() = default;
  // Writable when the outcome is decided; -1 when there is nothing to wait for.
  virtual int Fd() const = 0;
  virtual Outcome Check() = 0;
  // The connected socket (non-blocking, close-on-exec), once Check said so.
  virtual UniqueFd TakeSocket() = 0;
};

class Connector {
public:
  virtual ~Connector() = default;
  virtual std::unique_ptr<ConnectAttempt> Start(const NetAddress& address) = 0;
};

// The system's: numeric addresses at once, names by getaddrinfo on a helper thread of their own
// (which only looks up and reports through an eventfd; a lookup given up still ends in its own
// time); connections by a non-blocking connect.
std::unique_ptr<Resolver> MakeSystemResolver();
std::unique_ptr<Connector> MakeSystemConnector();

}  // namespace pc::host
