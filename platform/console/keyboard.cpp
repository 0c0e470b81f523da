#include "platform/console/keyboard.h"

#include <algorithm>
#include <cstdio>

#include "platform/machine/machine.h"

namespace pc {

std::uint8_t scan::AltLetter(char letter) {
  // The three letter rows of the keyboard and the scan code of each row's first key.
  static constexpr struct { const char* keys; std::uint8_t first; } kRows[] = {
      {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
  char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  for (const auto& row : kRows)
    for (int i = 0; row.keys[i] != 0; ++i)
      if (row.keys[i] == lower) return static_cast<std::uint8_t>(row.first + i);
  return 0;
}

bool Keyboard::KeyPressed() {
  machine_.Poll();
  return !codes_.empty();
}

std::uint8_t Keyboard::ReadKey() {
  machine_.WaitUntil(kForever, [this] { return !codes_.empty() || NoMoreKeys(); });
  if (codes_.empty()) {
    std::fputs("Keine Eingabe mehr: es kommt keine Taste mehr.\n", stderr);
    machine_.Exit(2);
  }
  std::uint8_t code = codes_.front();
  codes_.pop_front();
  return code;
}

void Keyboard::DiscardAll() {
  machine_.Poll();
  codes_.clear();
}

bool Keyboard::NoMoreKeys() const {
  if (!codes_.empty()) return false;
  return std::all_of(sources_.begin(), sources_.end(),
                     [](const KeySource* s) { return s->Exhausted(); });
}

void Keyboard::RemoveSource(KeySource* source) { std::erase(sources_, source); }

}  // namespace pc
