#pragma once
// Frames from the program's thread to the window's thread: the newest wins. The program copies a
// frame (video memory and the registers, 64 KB) into a buffer of its own and swaps it into the
// ready slot under a short lock, never waiting for the window; the window takes the ready frame
// the same way when it draws, so a frame it had no time for is replaced, not queued.
#include <memory>
#include <mutex>

#include "platform/machine/display.h"

namespace pc::host {

struct HandedFrame {
  VideoMemory video;
  DisplayRegisters registers;
  std::int64_t number = 0;
  Ns takenAt{0};
};

class FrameHandoff {
public:
  // Program thread.
  void Put(const DisplayFrame& frame) {
    back_->video = frame.video;
    back_->registers = frame.registers;
    back_->number = frame.number;
    back_->takenAt = frame.takenAt;
    std::lock_guard lock(mutex_);
    std::swap(back_, ready_);
    fresh_ = true;
  }
  // Window thread: the newest frame, when one came since the last take.
  const HandedFrame* Take() {
    std::lock_guard lock(mutex_);
    if (!fresh_) return nullptr;
    std::swap(front_, ready_);
    fresh_ = false;
    return front_.get();
  }

private:
  std::mutex mutex_;
  std::unique_ptr<HandedFrame> back_ = std::make_unique<HandedFrame>();
  std::unique_ptr<HandedFrame> ready_ = std::make_unique<HandedFrame>();
  std::unique_ptr<HandedFrame> front_ = std::make_unique<HandedFrame>();
  bool fresh_ = false;
};

}  // namespace pc::host
