#include "platform/devices/game_port.h"

#include "platform/machine/machine.h"

namespace pc {

int GamePort::CountOf(std::int16_t position) {
  int p = position < -32767 ? -32767 : position;
  return ((p + 32767) * kFullCount + 32767) / 65534;
}

void GamePort::Out8(std::uint16_t, std::uint8_t) {
  for (int axis = 0; axis < 4; ++axis) {
    const StickInput& s = sticks_[static_cast<std::size_t>(axis / 2)];
    int count = CountOf(axis % 2 == 0 ? s.x : s.y);
    counts_[static_cast<std::size_t>(axis)] = count;
    timesUs_[static_cast<std::size_t>(axis)] = kShortestUs + count * kSpanUs / kFullCount;
  }
  used_ = true;
  startedAt_ = machine_.Now();
  reads_ = 0;
  started_ = true;
}

std::uint8_t GamePort::In8(std::uint16_t) {
  used_ = true;
  std::uint8_t value = 0xF0;
  for (int s = 0; s < 2; ++s) {
    const StickInput& stick = sticks_[static_cast<std::size_t>(s)];
    if (!stick.connected) {
      value |= static_cast<std::uint8_t>(0x03 << (2 * s));
      continue;
    }
    if (stick.button1) value &= static_cast<std::uint8_t>(~(0x10 << (2 * s)));
    if (stick.button2) value &= static_cast<std::uint8_t>(~(0x20 << (2 * s)));
  }
  if (started_) {
    // The clock counts whole milliseconds: a time has surely passed only a millisecond later.
    // It is looked at after the program waited and every kClockReads reads of a counting loop,
    // which keeps a reading cheap.
    if (reads_ % kClockReads == 0 || machine_.polls() != pollsSeen_) {
      elapsedUs_ = (machine_.Now() - startedAt_ - 1) * 1000;
      pollsSeen_ = machine_.polls();
    }
    for (int axis = 0; axis < 4; ++axis) {
      auto i = static_cast<std::size_t>(axis);
      if (!sticks_[i / 2].connected || reads_ >= counts_[i]) continue;
      if (elapsedUs_ < timesUs_[i]) value |= static_cast<std::uint8_t>(1 << axis);
    }
    if (reads_ < kFullCount) ++reads_;
  }
  return value;
}

}  // namespace pc
