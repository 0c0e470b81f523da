/*
 * Feeds a Linux joystick device into the game port. Gather opens it once the port is used, drains
 * its waiting events into copies of both sticks and then stores them together. After a failed open
 * or a loss, retryAt_ sets the next try, and NextDue asks to be woken for it.
 */
#include "platform/host/input/linux_joystick.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/machine/machine.h"

namespace pc::host {

LinuxJoystick::~LinuxJoystick() {
  if (fd_ >= 0) ::close(fd_);
}

bool LinuxJoystick::Open() {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return false;
  unsigned char axes = 0;
  // A device that does not answer the query counts as having two axes, so only the first stick
  // starts connected.
  axes_ = ::ioctl(fd_, JSIOCGAXES, &axes) == 0 ? axes : 2;
  fresh_ = true;
  return true;
}

std::optional<Ms> LinuxJoystick::NextDue(Ms now) const {
  if (fd_ >= 0 || !used_) return std::nullopt;
  return std::max(now, retryAt_);
}

void LinuxJoystick::Lost(Machine& machine) {
  ::close(fd_);
  fd_ = -1;
  machine.gamePort.SetStick(0, {});
  machine.gamePort.SetStick(1, {});
  retryAt_ = machine.Now() + kRetryMs;
}

void LinuxJoystick::Gather(Machine& machine) {
  used_ = machine.gamePort.used();
  if (fd_ < 0) {
    if (!machine.gamePort.used() || machine.Now() < retryAt_) return;
    if (!Open()) {
      retryAt_ = machine.Now() + kRetryMs;
      return;
    }
  }
  StickInput sticks[2] = {machine.gamePort.stick(0), machine.gamePort.stick(1)};
  if (fresh_) {
    sticks[0] = {true, 0, 0, false, false};
    sticks[1] = {axes_ >= 4, 0, 0, false, false};
    fresh_ = false;
  }
  js_event events[64];
  for (;;) {
    ssize_t n = ::read(fd_, events, sizeof events);
    if (n < 0 && errno == EINTR) continue;
    // No more events waiting: the normal way out of the loop.
    if (n < 0 && errno == EAGAIN) break;
    if (n <= 0) {  // gone (ENODEV) or at its end
      Lost(machine);
      return;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(n) / sizeof(js_event); ++i) {
      const js_event& e = events[i];
      int number = e.number;
      // Testing bits also accepts the driver's initial events, which carry JS_EVENT_INIT too and
      // give the starting positions.
      if ((e.type & JS_EVENT_AXIS) && number < 4) {
        // Axis 3 gives stick 1, y.
        StickInput& s = sticks[number / 2];
        s.connected = true;
        (number % 2 == 0 ? s.x : s.y) = e.value;
      } else if ((e.type & JS_EVENT_BUTTON) && number < 4) {
        StickInput& s = sticks[number / 2];
        (number % 2 == 0 ? s.button1 : s.button2) = e.value != 0;
      }
    }
  }
  machine.gamePort.SetStick(0, sticks[0]);
  machine.gamePort.SetStick(1, sticks[1]);
}

}  // namespace pc::host
