#include "platform/host/lines/pty_line.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/host/lines/serial_device_line.h"

namespace pc::host {

std::unique_ptr<PtyLine> PtyLine::Open(std::string portName, Clock& clock, std::string& error,
                                       Announce announce) {
  std::unique_ptr<PtyLine> line(new PtyLine(std::move(portName), std::move(announce), clock));
  if (!line->OpenPair(error)) return nullptr;
  return line;
}

PtyLine::PtyLine(std::string portName, Announce announce, Clock& clock)
    : FdLine(UniqueFd(), Kind::kTerminal, clock), portName_(std::move(portName)), announce_(std::move(announce)) {
  if (!announce_)
    announce_ = [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); };
}

bool PtyLine::OpenPair(std::string& error) {
  UniqueFd master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  char name[128];
  if (!master || grantpt(master.get()) != 0 || unlockpt(master.get()) != 0 ||
      ptsname_r(master.get(), name, sizeof name) != 0 || !SetNonBlocking(master.get())) {
    error = GermanReason(errno);
    return false;
  }
  UniqueFd slave(open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!slave) {
    error = GermanReason(errno);
    return false;
  }
  termios t{};
  if (tcgetattr(slave.get(), &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(slave.get(), TCSANOW, &t);
  }
  slavePath_ = name;
  slave_ = std::move(slave);
  ReplaceFd(std::move(master));
  return true;
}

namespace {

// The bytes the far side has not read yet. Bytes written to the master reach the slave's queue a
// moment later; a poll of the slave hands them over first, so that none is missed in between.
bool WaitingForFarSide(int slave, int& waiting) {
  pollfd p{slave, POLLIN, 0};
  poll(&p, 1, 0);
  return ioctl(slave, FIONREAD, &waiting) == 0;
}

}  // namespace

PtyLine::~PtyLine() {
  LetFarSideRead();
  HangUp();
}

void PtyLine::LetFarSideRead() {
  if (Fd() < 0 || !slave_) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFinishMs);
  constexpr int kStepMs = 10;
  for (int waiting = 0; WaitingForFarSide(slave_.get(), waiting) && waiting > 0;) {
    if (std::chrono::steady_clock::now() >= deadline) return;
    if (poll(nullptr, 0, kStepMs) < 0 && errno == EINTR) return;  // a signal: end now
  }
}

void PtyLine::Tell() { announce_(portName_ + ": " + slavePath_); }

// The slave shows the UART's speed and frame, as a serial device would, for a far side that
// reads them (stty, tcgetattr); it stays raw.
void PtyLine::ApplySettings() {
  termios t{};
  if (!slave_ || !settings_ || tcgetattr(slave_.get(), &t) != 0) return;
  t = SerialDeviceLine::RawSettings(t, *settings_);
  t.c_cflag &= ~HUPCL;  // our own slave end closing must not hang the far side up
  tcsetattr(slave_.get(), TCSANOW, &t);
}

void PtyLine::Configure(const LineSettings& settings) {
  FdLine::Configure(settings);
  settings_ = settings;
  ApplySettings();
  if (setUp_) return;
  setUp_ = true;
  if (Fd() >= 0) Tell();
}

std::size_t PtyLine::Unread() const {
  int waiting = 0;
  return slave_ && Fd() >= 0 && WaitingForFarSide(slave_.get(), waiting) && waiting > 0
             ? static_cast<std::size_t>(waiting) : 0;
}

void PtyLine::SetModemLines(bool dtr, bool) {
  if (dtr == dtr_) return;
  dtr_ = dtr;
  if (!dtr) {
    if (Fd() < 0) return;
    LetFarSideRead();
    HangUp();
    slave_.Reset();
    droppedByDtr_ = true;
    return;
  }
  if (!droppedByDtr_) return;
  std::string error;
  if (OpenPair(error)) {
    ApplySettings();
    droppedByDtr_ = false;
    Tell();
  }
}

}  // namespace pc::host
