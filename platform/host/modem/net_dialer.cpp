/*
 * Looks names up and connects without holding up the caller, who starts either and comes back for
 * the result. A lookup first tries the host as a numeric address on the calling thread and goes to
 * a detached helper thread when it is not one. The helper and the lookup object share one state
 * under a mutex, and an eventfd tells the waiting side that the answer is in. A connection attempt
 * keeps its socket and outcome together, and the outcome changes at most once, from pending to its
 * final value.
 */
#include "platform/host/modem/net_dialer.h"

#include <errno.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

namespace pc::host {

namespace {

std::vector<NetAddress> Addresses(const addrinfo* found) {
  std::vector<NetAddress> out;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    // Guards the copy below, which would overrun the storage with a longer address.
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    NetAddress n;
    std::memcpy(&n.storage, a->ai_addr, a->ai_addrlen);
    n.length = a->ai_addrlen;
    out.push_back(n);
  }
  return out;
}

std::optional<std::vector<NetAddress>> Lookup(const std::string& host, int port, int flags) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  int rc = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
  // Only the numeric try can give nullopt, which sends Start on to the helper thread. Other
  // failures give an empty list, meaning no address.
  if (rc == EAI_NONAME && (flags & AI_NUMERICHOST)) return std::nullopt;  // not numeric
  if (rc != 0) return std::vector<NetAddress>{};
  std::vector<NetAddress> out = Addresses(found);
  freeaddrinfo(found);
  return out;
}

// A lookup whose answer is known from the start, with no descriptor to wait for. An empty list in
// it stands for failure.
class DoneLookup final : public NameLookup {
public:
  explicit DoneLookup(std::vector<NetAddress> found) : found_(std::move(found)) {}
  int Fd() const override { return -1; }
  std::optional<std::vector<NetAddress>> Result() override { return found_; }

private:
  std::vector<NetAddress> found_;
};

// What the helper thread and the lookup share; the last of the two to let go frees it.
struct LookupState {
  std::mutex mutex;
  bool done = false;
  std::vector<NetAddress> found;
  // Nothing here reads the counter back, so once written it stays readable and a watcher that
  // comes late still sees it.
  UniqueFd ready{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
};

class ThreadLookup final : public NameLookup {
public:
  explicit ThreadLookup(std::shared_ptr<LookupState> state) : state_(std::move(state)) {}
  int Fd() const override { return state_->ready.get(); }
  std::optional<std::vector<NetAddress>> Result() override {
    std::lock_guard lock(state_->mutex);
    if (!state_->done) return std::nullopt;
    // Copied rather than moved, so asking again gives the same list.
    return state_->found;
  }

private:
  std::shared_ptr<LookupState> state_;
};

class SystemResolver final : public Resolver {
public:
  std::unique_ptr<NameLookup> Start(const std::string& host, int port) override {
    if (auto numeric = Lookup(host, port, AI_NUMERICHOST)) return std::make_unique<DoneLookup>(*numeric);
    auto state = std::make_shared<LookupState>();
    if (!state->ready) return std::make_unique<DoneLookup>(std::vector<NetAddress>{});
    // The helper takes no signals: they stay with the program's own thread.
    sigset_t all, before;
    sigfillset(&all);
    // Blocked before the thread is made, because a new thread inherits the mask of its creator.
    // The old mask is put back after the start and also when the start fails with a system_error.
    pthread_sigmask(SIG_BLOCK, &all, &before);
    try {
      // The host is captured as a copy and the state as a shared pointer, so the thread can
      // outlive both the lookup object and the caller's string.
      std::thread([state, host, port] {
        std::vector<NetAddress> found = Lookup(host, port, 0).value_or(std::vector<NetAddress>{});
        std::lock_guard lock(state->mutex);
        state->found = std::move(found);
        // Set before the eventfd is written, so a reader woken by it finds the addresses and not
        // nullopt.
        state->done = true;
        std::uint64_t one = 1;
        [[maybe_unused]] ssize_t put = write(state->ready.get(), &one, sizeof one);
      }).detach();
    } catch (const std::system_error&) {
      pthread_sigmask(SIG_SETMASK, &before, nullptr);
      return std::make_unique<DoneLookup>(std::vector<NetAddress>{});  // no thread to be had
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return std::make_unique<ThreadLookup>(std::move(state));
  }
};

ConnectAttempt::Outcome OutcomeOf(int err) {
  if (err == 0) return ConnectAttempt::Outcome::kConnected;
  if (err == ECONNREFUSED) return ConnectAttempt::Outcome::kRefused;
  return ConnectAttempt::Outcome::kFailed;
}

class SocketAttempt final : public ConnectAttempt {
public:
  SocketAttempt(UniqueFd fd, Outcome outcome) : fd_(std::move(fd)), outcome_(outcome) {}
  int Fd() const override { return outcome_ == Outcome::kPending ? fd_.get() : -1; }
  Outcome Check() override {
    if (outcome_ != Outcome::kPending) return outcome_;
    pollfd p{fd_.get(), POLLOUT, 0};
    // A timeout of zero only takes a look: no event means the connect is still running and the
    // outcome stays pending.
    if (poll(&p, 1, 0) != 1) return outcome_;
    int err = 0;
    socklen_t len = sizeof err;
    // Being writable does not mean connected. SO_ERROR tells how the connect ended, 0 for success;
    // reading it clears it, so the outcome is stored for later calls.
    if (getsockopt(fd_.get(), SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    outcome_ = OutcomeOf(err);
    return outcome_;
  }
  UniqueFd TakeSocket() override {
    int one = 1;  // a serial line sends each byte at once
    setsockopt(fd_.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return std::move(fd_);
  }

private:
  UniqueFd fd_;
  Outcome outcome_;
};

class SystemConnector final : public Connector {
public:
  std::unique_ptr<ConnectAttempt> Start(const NetAddress& address) override {
    const auto* sa = reinterpret_cast<const sockaddr*>(&address.storage);
    UniqueFd fd(socket(sa->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!fd) return std::make_unique<SocketAttempt>(UniqueFd(), ConnectAttempt::Outcome::kFailed);
    ConnectAttempt::Outcome outcome = ConnectAttempt::Outcome::kConnected;
    // A connect can be decided at once even on a non-blocking socket, so only EINPROGRESS leaves
    // the attempt pending.
    if (connect(fd.get(), sa, address.length) != 0)
      outcome = errno == EINPROGRESS ? ConnectAttempt::Outcome::kPending : OutcomeOf(errno);
    return std::make_unique<SocketAttempt>(std::move(fd), outcome);
  }
};

}  // namespace

std::unique_ptr<Resolver> MakeSystemResolver() { return std::make_unique<SystemResolver>(); }
std::unique_ptr<Connector> MakeSystemConnector() { return std::make_unique<SystemConnector>(); }

}  // namespace pc::host
