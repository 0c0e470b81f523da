#include "platform/host/lines/serial_device_line.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pc::host {

namespace {
struct SpeedEntry { int baud; speed_t speed; };
constexpr SpeedEntry kSpeeds[] = {
    {50, B50},       {75, B75},       {110, B110},     {134, B134},     {150, B150},
    {200, B200},     {300, B300},     {600, B600},     {1200, B1200},   {1800, B1800},
    {2400, B2400},   {4800, B4800},   {9600, B9600},   {19200, B19200}, {38400, B38400},
    {57600, B57600}, {115200, B115200},
};

tcflag_t SizeFlag(int dataBits) {
  switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}
}  // namespace

speed_t SerialDeviceLine::SpeedFor(int baud) {
  speed_t best = kSpeeds[0].speed;
  for (const SpeedEntry& e : kSpeeds)
    if (e.baud <= baud) best = e.speed;
  return best;
}

std::unique_ptr<SerialDeviceLine> SerialDeviceLine::Open(const std::string& path, Clock& clock,
                                                         std::string& error) {
  UniqueFd fd(open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) {
    error = GermanReason(errno);
    return nullptr;
  }
  termios original{};
  if (tcgetattr(fd.get(), &original) != 0) {
    error = GermanReason(errno == ENOTTY || errno == EINVAL ? ENOTTY : errno);
    return nullptr;
  }
  std::unique_ptr<SerialDeviceLine> line(new SerialDeviceLine(std::move(fd), original, clock));
  line->Configure(LineSettings{});  // raw from the start, so that nothing is cooked before SETUP
  return line;
}

SerialDeviceLine::SerialDeviceLine(UniqueFd fd, const termios& original, Clock& clock)
    : FdLine(std::move(fd), Kind::kTerminal, clock), original_(original) {}

SerialDeviceLine::~SerialDeviceLine() {
  FinishSending();
  RestoreOriginal();
}

void SerialDeviceLine::RestoreOriginal() {
  if (restored_ || Fd() < 0) return;
  restored_ = true;
  tcsetattr(Fd(), TCSANOW, &original_);
}

termios SerialDeviceLine::RawSettings(termios t, const LineSettings& settings) {
  cfmakeraw(&t);
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  t.c_cflag |= CLOCAL | CREAD | HUPCL | SizeFlag(settings.dataBits);
  if (settings.parity != 'N') t.c_cflag |= PARENB | (settings.parity == 'O' ? PARODD : 0);
  if (settings.stopBits == 2) t.c_cflag |= CSTOPB;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  speed_t speed = SpeedFor(settings.baud);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  return t;
}

void SerialDeviceLine::Configure(const LineSettings& settings) {
  FdLine::Configure(settings);
  if (Fd() < 0) return;
  termios t{};
  if (tcgetattr(Fd(), &t) != 0) return;
  t = RawSettings(t, settings);
  tcsetattr(Fd(), TCSANOW, &t);
}

void SerialDeviceLine::SetModemLines(bool dtr, bool rts) {
  if (Fd() < 0) return;
  if (!dtr) FinishSending();  // a modem hangs up when DTR drops: what was sent goes out first
  int on = (dtr ? TIOCM_DTR : 0) | (rts ? TIOCM_RTS : 0);
  int off = (dtr ? 0 : TIOCM_DTR) | (rts ? 0 : TIOCM_RTS);
  if (on) ioctl(Fd(), TIOCMBIS, &on);
  if (off) ioctl(Fd(), TIOCMBIC, &off);
}

ModemStatus SerialDeviceLine::Status() const {
  int bits = 0;
  if (Fd() < 0) return ModemStatus{false, false, false, false};
  if (ioctl(Fd(), TIOCMGET, &bits) != 0) return ModemStatus{};  // a device without modem lines
  return ModemStatus{(bits & TIOCM_CTS) != 0, (bits & TIOCM_DSR) != 0, (bits & TIOCM_RNG) != 0,
                     (bits & TIOCM_CAR) != 0};
}

}  // namespace pc::host
