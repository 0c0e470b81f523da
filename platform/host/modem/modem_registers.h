#pragma once
// The S registers of the modem. The ones the modem acts on have their own bounds: S0 rings before
// answering (0 never), S1 the ring count (read only), S2 the escape character (above 127 no
// escape), S3 to S5 the CR, LF and BS characters, S7 the seconds to wait for carrier, S12 the
// guard time of the escape in 1/50 s. The others (up to S255) are kept, 0-255, without effect, so
// that init strings written for other modems are taken.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/types/units.h"

namespace pc::host {

class ModemRegisters {
public:
  static constexpr int kCount = 256;
  enum Number { kAutoAnswer = 0, kRingCount = 1, kEscape = 2, kCr = 3, kLf = 4, kBs = 5,
                kCarrierWait = 7, kGuardTime = 12 };

  ModemRegisters() { Reset(); }
  void Reset();
  // A write as a command makes it: false (and nothing changes) for an unknown register, a
  // value out of its bounds or the read-only ring count.
  bool Set(int number, int value);
  // False for a register that does not exist.
  static bool Exists(int number) { return number >= 0 && number < kCount; }
  static bool Valid(int number, int value);
  // The registers that have a meaning, in ascending order (what AT&V lists).
  static std::vector<int> Meaningful();
  int Get(int number) const { return values_[static_cast<std::size_t>(number)]; }
  // The ring count, which only the modem itself sets.
  void SetRings(int rings) { values_[kRingCount] = static_cast<std::uint8_t>(rings > 255 ? 255 : rings); }

  char Cr() const { return static_cast<char>(Get(kCr)); }
  char Lf() const { return static_cast<char>(Get(kLf)); }
  char Bs() const { return static_cast<char>(Get(kBs)); }
  Ms GuardMs() const { return Get(kGuardTime) * 20; }
  Ms CarrierWaitMs() const { return Get(kCarrierWait) * 1000; }

private:
  std::array<std::uint8_t, kCount> values_{};
};

}  // namespace pc::host
