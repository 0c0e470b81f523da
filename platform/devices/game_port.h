#pragma once
// The game port at 0x201 with two analogue sticks of two axes and two buttons each.
//
// Reading gives bits 0-3 as the four one-shots (0 stick A X, 1 stick A Y, 2 stick B X, 3 stick
// B Y; 1 while it runs) and bits 4-7 as the buttons (A1, A2, B1, B2; 0 while pressed). Writing
// any value starts all four one-shots. A one-shot runs for a time given by its axis' position,
// from kShortestUs at one end to kShortestUs + kSpanUs at the other. So that a program that times
// an axis by counting port reads gets the same count on every run, however fast the host is, an
// axis bit reads 1 after the write only until its time has passed on the program's clock or
// until a number of reads given by the position (0 to kFullCount) has been made, whichever comes
// first (the clock counts whole milliseconds, so a time counts as passed a millisecond after it
// surely has). The axis bits of a stick that is not connected always read 1 (its one-shots never end);
// its buttons read as released.
//
// The sticks are set by the host (a joystick device, the window's game controller, a script).
#include <array>
#include <cstdint>

#include "platform/machine/port_bus.h"
#include "platform/types/units.h"

namespace pc {

class Machine;

// One stick as the host sees it: axes from -32767 (left, up) to 32767 (right, down).
struct StickInput {
  bool connected = false;
  std::int16_t x = 0, y = 0;
  bool button1 = false, button2 = false;
};

class GamePort final : public IoDevice {
public:
  static constexpr std::uint16_t kPort = 0x201;
  static constexpr int kFullCount = 1000;   // reads at the far end of an axis
  static constexpr int kShortestUs = 10;
  static constexpr int kSpanUs = 1100;
  static constexpr int kClockReads = 32;

  explicit GamePort(Machine& machine) : machine_(machine) {}

  std::uint8_t In8(std::uint16_t port) override;
  void Out8(std::uint16_t port, std::uint8_t value) override;

  void SetStick(int stick, const StickInput& input) { sticks_[static_cast<std::size_t>(stick & 1)] = input; }
  const StickInput& stick(int stick) const { return sticks_[static_cast<std::size_t>(stick & 1)]; }

  // Whether a program has used the port (the host opens its joystick only then).
  bool used() const { return used_; }

  // The reads an axis position gives (0 at -32767, kFullCount at 32767).
  static int CountOf(std::int16_t position);

private:
  Machine& machine_;
  std::array<StickInput, 2> sticks_{};
  std::array<int, 4> counts_{};   // reads for which each axis bit reads 1 after the write
  std::array<int, 4> timesUs_{};  // and the one-shot times
  Ms startedAt_ = 0;
  int reads_ = 0;                 // since the write
  Ms elapsedUs_ = 0;              // since the write as last looked at, less the clock's step
  std::uint64_t pollsSeen_ = 0;   // the machine's poll points then
  bool started_ = false;
  bool used_ = false;
};

}  // namespace pc
