/*
 * Puts a pseudo-terminal behind a port: FdLine works on the master end, and the slave's path is
 * announced for another program to open. The pair is made on creation, given up when DTR falls and
 * made anew when it rises, and the path is then announced again because it may have changed.
 */
#include "platform/host/pty_line.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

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
  // While this descriptor is held, the master does not report a hang-up just because no other
  // program has the slave open.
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
  // Members change only after every required step has succeeded.
  slavePath_ = name;
  slave_ = std::move(slave);
  ReplaceFd(std::move(master));
  return true;
}

void PtyLine::Tell() { announce_(portName_ + ": " + slavePath_); }

void PtyLine::Configure(const LineSettings&) {
  if (setUp_) return;
  setUp_ = true;
  if (Fd() >= 0) Tell();
}

void PtyLine::SetModemLines(bool dtr, bool) {
  if (dtr == dtr_) return;
  dtr_ = dtr;
  if (!dtr) {
    if (Fd() < 0) return;
    HangUp();
    slave_.Reset();
    droppedByDtr_ = true;
    return;
  }
  if (!droppedByDtr_) return;
  std::string error;
  // If this fails, droppedByDtr_ stays set and the next fall and rise of DTR tries again.
  if (OpenPair(error)) {
    droppedByDtr_ = false;
    Tell();
  }
}

}  // namespace pc::host
