#pragma once
// The interrupt vector table. A vector is a routine with its context, comparable, so that a
// driver can save the one it found and a test can check that it was put back.
#include <array>
#include <cstdint>

namespace pc {

struct InterruptVector {
  void (*routine)(void* context) = nullptr;  // none: the interrupt returns at once
  void* context = nullptr;
  bool operator==(const InterruptVector&) const = default;
};

class VectorTable {
public:
  InterruptVector Get(std::uint8_t number) const { return vectors_[number]; }
  void Set(std::uint8_t number, InterruptVector v) { vectors_[number] = v; }

private:
  std::array<InterruptVector, 256> vectors_{};
};

}  // namespace pc
