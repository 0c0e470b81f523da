/*
 * Takes one call from dialling to its end through three stages, the lookup, the connection attempt
 * and the open line, with at most one of them present at a time. While dialling, Poll runs
 * Progress, which takes the result of a finished stage and starts the next; once connected, Poll
 * looks for the end of the line. The wait set is given the descriptor of the current stage, and
 * its events change with the stage and with holding.
 */
#include "platform/host/modem/network_call.h"

#include <poll.h>
#include <sys/epoll.h>

#include "platform/host/lines/tcp_line.h"

namespace pc::host {

NetworkCall::NetworkCall(Clock& clock, WaitSet& waits, Resolver& resolver, Connector& connector, const DialTarget& target)
    : clock_(clock), waits_(waits), connector_(&connector), telnet_(target.telnet) {
  lookup_ = resolver.Start(target.host, target.port);
  // Run at once because a numeric host already has its answer, so connecting begins without
  // waiting for the first Poll.
  Progress();
}

NetworkCall::NetworkCall(Clock& clock, WaitSet& waits, UniqueFd caller)
    : clock_(clock), waits_(waits), line_(std::make_unique<TcpLine>(std::move(caller), clock)), state_(State::kConnected), held_(true) {
  Rewatch();
}

NetworkCall::~NetworkCall() { Unwatch(); }

int NetworkCall::CurrentFd() const {
  if (lookup_) return lookup_->Fd();
  if (attempt_) return attempt_->Fd();
  if (line_) return line_->Fd();
  return -1;
}

void NetworkCall::Unwatch() {
  if (watched_ >= 0 && CurrentFd() == watched_) waits_.Forget(watched_);
  watched_ = -1;
}

// Watches what the call now waits for: the lookup's answer, the connection, the host's bytes
// (only its hanging up while held).
void NetworkCall::Rewatch() {
  int fd = CurrentFd();
  std::uint32_t events = EPOLLIN;
  if (attempt_) events = EPOLLOUT;
  else if (line_) events = held_ ? EPOLLRDHUP : EPOLLIN | EPOLLRDHUP;
  if (fd != watched_) Unwatch();
  watched_ = fd;
  waits_.Watch(fd, events);
}

void NetworkCall::NextAddress() {
  Unwatch();
  attempt_.reset();
  // One refusal among the addresses is enough for kRefused, whatever the others gave. With no
  // addresses at all the call ends as kUnreachable.
  if (nextAddress_ >= addresses_.size()) {
    state_ = refused_ ? State::kRefused : State::kUnreachable;
    return;
  }
  attempt_ = connector_->Start(addresses_[nextAddress_++]);
}

void NetworkCall::Progress() {
  if (lookup_) {
    auto found = lookup_->Result();
    if (!found) return Rewatch();
    Unwatch();
    lookup_.reset();
    addresses_ = std::move(*found);
    NextAddress();
  }
  // An attempt may be decided as soon as it is started, so one call can pass several dead
  // addresses. The loop ends when an attempt is pending or connected, or when NextAddress finds no
  // more and leaves attempt_ empty.
  while (attempt_) {
    switch (attempt_->Check()) {
      case ConnectAttempt::Outcome::kPending: return Rewatch();
      case ConnectAttempt::Outcome::kConnected: {
        UniqueFd fd = attempt_->TakeSocket();
        Unwatch();
        attempt_.reset();
        if (telnet_) line_ = std::make_unique<TelnetLine>(std::move(fd), clock_);
        else line_ = std::make_unique<TcpLine>(std::move(fd), clock_);
        state_ = State::kConnected;
        return Rewatch();
      }
      case ConnectAttempt::Outcome::kRefused: refused_ = true; [[fallthrough]];
      case ConnectAttempt::Outcome::kFailed: NextAddress(); break;
    }
  }
}

ModemCall::State NetworkCall::Poll(Ms) {
  if (state_ == State::kDialling) Progress();
  if (state_ != State::kConnected) return state_;
  if (line_->Closed()) {
    watched_ = -1;  // closed with its descriptor
    state_ = State::kEnded;
  } else if (held_) {
    // Asks the socket about a hang-up without taking bytes from it, so what the caller has already
    // sent is still there to read after the answer.
    pollfd p{line_->Fd(), POLLRDHUP, 0};
    if (poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
      Unwatch();
      state_ = State::kEnded;
    }
  }
  return state_;
}

std::size_t NetworkCall::Read(std::uint8_t* buffer, std::size_t n, Ms) {
  if (state_ != State::kConnected) return 0;
  return line_->Read(buffer, n);
}

// The modem hands each byte over as it comes (it paces the call itself).
void NetworkCall::Write(const std::uint8_t* bytes, std::size_t n, Ms) {
  if (state_ != State::kConnected) return;
  line_->Write(bytes, n);
  line_->Pump();
}

void NetworkCall::Hold(bool held) {
  held_ = held;
  // The events of a watch already set do not follow held_ by themselves; Rewatch adds or drops the
  // waiting for input.
  if (state_ == State::kConnected && !line_->Closed()) Rewatch();
}

}  // namespace pc::host
