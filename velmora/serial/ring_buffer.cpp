/*
 * Keeps received bytes in a circular array whose indexes go back to 0 at capacity, with count
 * telling a full ring from an empty one.
 */
#include "velmora/serial/ring_buffer.h"

#include "platform/machine/machine.h"

namespace velmora {

// Zero is raised to 1 so that Put has a slot to write. The allocation reads the member capacity,
// which is initialised before data_.
RingBuffer::RingBuffer(std::uint16_t capacityBytes)
    : capacity(capacityBytes == 0 ? 1 : capacityBytes),
      data_(std::make_unique<std::uint8_t[]>(capacity)) {}

void RingBuffer::Put(std::uint8_t b) {
  data_[writePos] = b;
  if (++writePos == capacity) writePos = 0;
  if (count < capacity) {
    ++count;
  } else if (++readPos == capacity) {  // full: the oldest unread byte was overwritten
    readPos = 0;
  }
}

bool RingBuffer::Get(pc::Machine& machine, std::uint8_t& b) {
  if (count == 0) return false;
  machine.DisableInterrupts();
  b = data_[readPos];
  if (++readPos == capacity) readPos = 0;
  --count;
  machine.EnableInterrupts();
  return true;
}

}  // namespace velmora
