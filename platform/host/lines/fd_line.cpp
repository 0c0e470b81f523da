#include "platform/host/lines/fd_line.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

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
  const int fd = fd_.get();
  const bool socket = kind_ == Kind::kSocket;
  if (socket) shutdown(fd, SHUT_WR);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFinishMs);
  constexpr int kStepMs = 10;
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
  Ms giveUp = -1;  // set when the far end first takes nothing
  while (n > 0 && fd_) {
    ssize_t put = kind_ == Kind::kSocket ? send(fd_.get(), bytes, n, MSG_NOSIGNAL)
                                         : write(fd_.get(), bytes, n);
    if (put > 0) {
      bytes += put;
      n -= static_cast<std::size_t>(put);
      stalled_ = false;
      giveUp = -1;
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      HangUp();
      return;
    }
    // The far end is not taking bytes now: wait for room, but not for ever.
    if (stalled_) return;
    if (giveUp < 0) giveUp = clock_.Now() + kWriteStallMs;
    if (clock_.Now() >= giveUp) {
      stalled_ = true;
      return;
    }
    clock_.BlockWritable(fd_.get(), giveUp);
    if (HungUp()) {
      HangUp();
      return;
    }
  }
}

}  // namespace pc::host
