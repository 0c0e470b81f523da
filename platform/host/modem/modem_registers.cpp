/*
 * Keeps the modem's registers in an array of bytes, beside a small table with the defaults and
 * bounds of those that have a meaning. Reset clears the array and then fills in the table's
 * defaults. Set stores a value only after Valid has checked it against the table.
 */
#include "platform/host/modem/modem_registers.h"

namespace pc::host {

namespace {
struct Register {
  int number;
  int initial, low, high;
  bool writable;
};

// The registers with a meaning, their defaults and bounds.
constexpr Register kRegisters[] = {
    {ModemRegisters::kAutoAnswer, 0, 0, 255, true},
    {ModemRegisters::kRingCount, 0, 0, 255, false},
    {ModemRegisters::kEscape, '+', 0, 255, true},
    {ModemRegisters::kCr, '\r', 0, 127, true},
    {ModemRegisters::kLf, '\n', 0, 127, true},
    {ModemRegisters::kBs, '\b', 0, 127, true},
    {6, 2, 0, 255, true},
    {ModemRegisters::kCarrierWait, 50, 1, 255, true},
    {8, 2, 0, 255, true},
    {10, 14, 0, 255, true},
    {ModemRegisters::kGuardTime, 50, 0, 255, true},
};

const Register* Find(int number) {
  for (const Register& r : kRegisters)
    if (r.number == number) return &r;
  return nullptr;
}
}  // namespace

void ModemRegisters::Reset() {
  values_.fill(0);
  for (const Register& r : kRegisters) values_[static_cast<std::size_t>(r.number)] = static_cast<std::uint8_t>(r.initial);
}

std::vector<int> ModemRegisters::Meaningful() {
  std::vector<int> numbers;
  for (const Register& r : kRegisters) numbers.push_back(r.number);
  return numbers;
}

bool ModemRegisters::Valid(int number, int value) {
  if (!Exists(number)) return false;
  const Register* r = Find(number);
  // A number in range but not in the table, such as 20, takes any byte value. The limits here and
  // in the table keep the cast in Set from cutting a value short.
  if (!r) return value >= 0 && value <= 255;
  return r->writable && value >= r->low && value <= r->high;
}

bool ModemRegisters::Set(int number, int value) {
  if (!Valid(number, value)) return false;
  values_[static_cast<std::size_t>(number)] = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace pc::host
