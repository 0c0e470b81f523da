#pragma once
// What the window's thread hands the program's thread: key codes, the wheel, the pointer, the
// buttons, the game controller's sticks, the window closing. Queued under a lock; a byte on a
// pipe wakes the program's wait, which the machine makes on the pipe's other end.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/devices/game_port.h"

namespace pc::host {

struct WindowInput {
  enum class Kind : std::uint8_t { kCode, kWheel, kPoint, kButton, kStick, kClosed };
  Kind kind;
  int a = 0, b = 0, c = 0, d = 0;  // code; wheel steps; x, max x, y, max y; button, down; stick
  StickInput stick{};
};

class WindowInputQueue {
public:
  WindowInputQueue() {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) fds_[0] = fds_[1] = -1;
  }
  ~WindowInputQueue() {
    for (int fd : fds_)
      if (fd >= 0) ::close(fd);
  }
  WindowInputQueue(const WindowInputQueue&) = delete;
  WindowInputQueue& operator=(const WindowInputQueue&) = delete;

  // Window thread: queues and wakes the program (one byte while the queue was empty).
  void Push(const WindowInput& input) {
    std::lock_guard lock(mutex_);
    if (queue_.empty() && fds_[1] >= 0) {
      char wake = 1;
      (void)!::write(fds_[1], &wake, 1);
    }
    queue_.push_back(input);
  }
  // Program thread: everything queued so far.
  void TakeAll(std::vector<WindowInput>& into) {
    into.clear();
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return;
    char drained[64];
    while (fds_[0] >= 0 && ::read(fds_[0], drained, sizeof drained) > 0) {}
    into.swap(queue_);
  }
  int WakeFd() const { return fds_[0]; }

private:
  std::mutex mutex_;
  std::vector<WindowInput> queue_;
  int fds_[2];
};

}  // namespace pc::host
