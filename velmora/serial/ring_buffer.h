#pragma once
// The receive ring: filled by the receive interrupt handler, emptied by the program. Its data area
// is allocated once, when the ring is made. On overflow the oldest unread byte is lost and Get
// still hands out the rest in the order they arrived.
#include <cstdint>
#include <memory>

namespace pc {
class Machine;
}

namespace velmora {

class RingBuffer {
public:
  explicit RingBuffer(std::uint16_t capacityBytes);

  // Runs inside the interrupt handler, which no other receive interrupt interrupts.
  void Put(std::uint8_t b);
  // Takes the oldest unread byte; disables interrupts around the update.
  bool Get(pc::Machine& machine, std::uint8_t& b);

  std::uint16_t capacity;
  std::uint16_t writePos = 0;
  std::uint16_t readPos = 0;
  std::uint16_t count = 0;

private:
  std::unique_ptr<std::uint8_t[]> data_;
};

}  // namespace velmora
