#include "platform/host/lines/fd_line.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace pc::host {

void UniqueFd::Reset(int fd) {
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

bool SetNonBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

std::string GermanReason(int err) {
  struct Entry { int err; const char* text; };
  static constexpr Entry kReasons[] = {
      {ENOENT, "nicht vorhanden"},
      {EACCES, "keine Berechtigung"},
      {EPERM, "keine Berechtigung"},
      {EBUSY, "belegt"},
      {ENOTTY, "keine serielle Schnittstelle"},
      {ENXIO, "kein Geraet"},
      {ENODEV, "kein Geraet"},
      {EISDIR, "ein Verzeichnis"},
      {ECONNREFUSED, "Verbindung abgewiesen"},
      {ETIMEDOUT, "keine Antwort"},
      {EHOSTUNREACH, "nicht erreichbar"},
      {ENETUNREACH, "Netz nicht erreichbar"},
      {EMFILE, "zu viele offene Dateien"},
      {ENFILE, "zu viele offene Dateien"},
      {EAGAIN, "voruebergehend nicht moeglich"},
  };
  for (const Entry& e : kReasons)
    if (e.err == err) return e.text;
  return std::strerror(err);
}

bool FdLine::HungUp() const {
  pollfd p{fd_.get(), POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void FdLine::HangUp() {
  if (!fd_) return;
  OnHangUp();
  fd_.Reset();
  DropQueue();
}

void FdLine::DropQueue() {
  lost_ += Queued();
  queue_.clear();
  queueStart_ = 0;
}

std::size_t FdLine::QueueBound() const {
  const std::size_t perSecond = static_cast<std::size_t>(std::max(baud_, 0)) / 10;
  return std::max(kMinQueueBytes, perSecond * kQueueSeconds);
}

namespace {

// Bytes sent that the far end has not taken yet (TIOCOUTQ is SIOCOUTQ for sockets).
int PendingOutput(int fd) {
  int n = 0;
  return ioctl(fd, TIOCOUTQ, &n) == 0 ? n : 0;
}

void DropInput(int fd) {
  char scratch[4096];
  while (recv(fd, scratch, sizeof scratch, MSG_DONTWAIT) > 0) {
  }
}

}  // namespace

void FdLine::FinishSending() {
  if (!fd_) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFinishMs);
  constexpr int kStepMs = 10;
  while (Queued() > 0 && fd_ && std::chrono::steady_clock::now() < deadline) {
    Pump();
    if (Queued() == 0 || !fd_) break;
    pollfd p{fd_.get(), POLLOUT, 0};
    if (poll(&p, 1, kStepMs) < 0 && errno == EINTR) break;
  }
  DropQueue();
  if (!fd_) return;
  const int fd = fd_.get();
  const bool socket = kind_ == Kind::kSocket;
  if (socket) shutdown(fd, SHUT_WR);
  bool gone = false;
  while (!(gone = PendingOutput(fd) == 0) && std::chrono::steady_clock::now() < deadline) {
    if (socket) DropInput(fd);
    if (poll(nullptr, 0, kStepMs) < 0 && errno == EINTR) break;  // a signal: end now
  }
  if (socket) {
    DropInput(fd);
  } else if (!gone) {
    tcflush(fd, TCOFLUSH);
  }
}

std::size_t FdLine::ReadRaw(std::uint8_t* buffer, std::size_t n) {
  if (!fd_) return 0;
  for (;;) {
    ssize_t got = read(fd_.get(), buffer, n);
    if (got > 0) return static_cast<std::size_t>(got);
    if (got == 0) {
      // A socket at its end reads 0; a terminal reads 0 also when nothing is waiting, and a
      // hung-up one (a device unplugged) reads 0 for ever while poll says "readable".
      if (kind_ == Kind::kSocket || HungUp()) HangUp();
      return 0;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) HangUp();
    return 0;
  }
}

std::size_t FdLine::Read(std::uint8_t* buffer, std::size_t n) { return ReadRaw(buffer, n); }

void FdLine::Write(const std::uint8_t* bytes, std::size_t n) { WriteRaw(bytes, n); }

void FdLine::WriteRaw(const std::uint8_t* bytes, std::size_t n) {
  if (!fd_) {
    lost_ += n;
    return;
  }
  queue_.insert(queue_.end(), bytes, bytes + n);
  // What was written within one millisecond of the program's clock leaves together.
  const Ms now = clock_.Now();
  if (now == lastHandOverMs_ && Queued() < kPieceBytes) return;
  lastHandOverMs_ = now;
  Pump();
}

void FdLine::Pump() {
  while (Queued() > 0 && fd_) {
    const std::uint8_t* from = queue_.data() + queueStart_;
    ssize_t put = kind_ == Kind::kSocket ? send(fd_.get(), from, Queued(), MSG_NOSIGNAL | MSG_DONTWAIT)
                                         : write(fd_.get(), from, Queued());
    if (put > 0) {
      queueStart_ += static_cast<std::size_t>(put);
      handedOver_ += static_cast<std::uint64_t>(put);
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) HangUp();
    break;
  }
  if (Queued() == 0) {
    queue_.clear();
    queueStart_ = 0;
  } else if (queueStart_ >= kPieceBytes && queueStart_ >= queue_.size() / 2) {
    // What was handed over leaves the front, so the queue holds only what waits.
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(queueStart_));
    queueStart_ = 0;
  }
}

// A local socket reports the memory its unread bytes take, a little more than the bytes; never
// more than were handed over is counted.
std::size_t FdLine::Unread() const {
  if (!fd_) return 0;
  return std::min<std::uint64_t>(static_cast<std::size_t>(PendingOutput(fd_.get())), handedOver_);
}

std::uint64_t FdLine::DrainAtClose(Ms until) {
  constexpr Ms kStepMs = 20;
  for (;;) {
    Pump();
    if (!fd_ || (Queued() == 0 && Unread() == 0)) break;
    const Ms now = clock_.Now();
    if (now >= until) {
      lost_ += Unread();  // the far end is there but has not read it
      handedOver_ = 0;
      break;
    }
    const Ms step = std::min(until, now + kStepMs);
    if (Queued() > 0) clock_.BlockWritable(fd_.get(), step);
    else clock_.Block({}, step);
    if (HungUp()) HangUp();
  }
  DropQueue();
  const std::uint64_t lost = lost_;
  lost_ = 0;
  return lost;
}

}  // namespace pc::host
