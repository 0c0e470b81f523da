#pragma once
// The I/O port bus: in/out instructions dispatched to the device that claims the address, so that
// driver code reads like the hardware it drives and tests can assert register state.
#include <cstdint>
#include <vector>

namespace pc {

class IoDevice {
public:
  virtual ~IoDevice() = default;
  virtual std::uint8_t In8(std::uint16_t port) = 0;
  virtual void Out8(std::uint16_t port, std::uint8_t value) = 0;
};

class PortBus {
public:
  // The device answers for ports first..last (inclusive). Later mappings win.
  void Map(std::uint16_t first, std::uint16_t last, IoDevice* device);
  void Unmap(IoDevice* device);

  // An unclaimed port reads as 0xFF and ignores writes, as an empty ISA bus does.
  std::uint8_t In8(std::uint16_t port);
  void Out8(std::uint16_t port, std::uint8_t value);
  std::uint16_t In16(std::uint16_t port);
  void Out16(std::uint16_t port, std::uint16_t value);

private:
  struct Range { std::uint16_t first, last; IoDevice* device; };
  IoDevice* Find(std::uint16_t port) const;
  std::vector<Range> ranges_;
};

}  // namespace pc
