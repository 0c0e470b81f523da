#pragma once
// The ANSI console: interprets a byte stream as the DOS console driver with an ANSI driver does,
// drawing into the same cells and cursor as the screen console. Keyboard reassignment is never
// honoured; unknown sequences are swallowed whole and parameters are clamped.
#include <array>
#include <cstdint>
#include <string_view>

namespace pc {

class Machine;

class AnsiConsole {
public:
  explicit AnsiConsole(Machine& machine) : machine_(machine) {}

  void Write(std::string_view bytes);
  void Put(std::uint8_t byte);
  // Back to the ground state (no sequence pending, light grey on black).
  void Reset();

  std::uint8_t attribute() const { return attribute_; }

private:
  Machine& machine_;
  std::uint8_t attribute_ = 0x07;
  // Parser state (kept small and allocation-free).
  int state_ = 0;
  std::array<int, 16> params_{};
  int paramCount_ = 0;
  bool privateMarker_ = false;
  bool pendingWrap_ = false;
  int savedCol_ = 0, savedRow_ = 0;
  std::uint8_t savedAttr_ = 0x07;
};

}  // namespace pc
