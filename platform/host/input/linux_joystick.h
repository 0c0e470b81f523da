#pragma once
// A joystick device of the Linux joystick interface (/dev/input/js0) behind the game port: its
// first two axes are stick A, the next two stick B (there when the device has four axes), its
// buttons 1 to 4 are A1, A2, B1, B2. A device that goes away (unplugged) leaves the sticks
// unconnected, as the game port sees a stick pulled out; it is looked for again every second.
// The device is opened once a program uses the game port.
#include <memory>
#include <string>

#include "platform/machine/event_source.h"

namespace pc::host {

class LinuxJoystick final : public EventSource {
public:
  static constexpr Ms kRetryMs = 1000;

  explicit LinuxJoystick(std::string path) : path_(std::move(path)) {}
  ~LinuxJoystick() override;
  LinuxJoystick(const LinuxJoystick&) = delete;
  LinuxJoystick& operator=(const LinuxJoystick&) = delete;

  // Opens the device; false when it is not there.
  bool Open();
  bool open() const { return fd_ >= 0; }

  void Gather(Machine& machine) override;
  int WaitFd() const override { return fd_; }
  std::optional<Ms> NextDue(Ms now) const override;

private:
  void Lost(Machine& machine);

  std::string path_;
  int fd_ = -1;
  int axes_ = 0;
  bool fresh_ = false;  // opened since the last gather: the sticks are set up then
  bool used_ = false;   // the game port has been used
  Ms retryAt_ = 0;
};

}  // namespace pc::host
