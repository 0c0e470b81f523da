/*
 * Routes a port access to the newest range that holds the port, and builds 16-bit accesses from
 * two 8-bit ones, low byte first, so one word may span two devices. The bus keeps bare pointers
 * and deletes nothing: a device must outlive its mapping.
 */
#include "platform/machine/port_bus.h"

#include <algorithm>

namespace pc {

void PortBus::Map(std::uint16_t first, std::uint16_t last, IoDevice* device) {
  ranges_.push_back({first, last, device});
}

void PortBus::Unmap(IoDevice* device) {
  // Every range of the device goes, and older ranges it covered answer again.
  std::erase_if(ranges_, [device](const Range& r) { return r.device == device; });
}

IoDevice* PortBus::Find(std::uint16_t port) const {
  for (auto it = ranges_.rbegin(); it != ranges_.rend(); ++it)
    if (port >= it->first && port <= it->last) return it->device;
  return nullptr;
}

std::uint8_t PortBus::In8(std::uint16_t port) {
  IoDevice* d = Find(port);
  return d ? d->In8(port) : 0xFF;
}

void PortBus::Out8(std::uint16_t port, std::uint8_t value) {
  if (IoDevice* d = Find(port)) d->Out8(port, value);
}

std::uint16_t PortBus::In16(std::uint16_t port) {
  std::uint8_t lo = In8(port);
  // The cast wraps port 0xFFFF to 0.
  std::uint8_t hi = In8(static_cast<std::uint16_t>(port + 1));
  return static_cast<std::uint16_t>(lo | (hi << 8));
}

void PortBus::Out16(std::uint16_t port, std::uint16_t value) {
  Out8(port, static_cast<std::uint8_t>(value));
  Out8(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

}  // namespace pc
