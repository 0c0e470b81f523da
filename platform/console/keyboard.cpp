#include "platform/console/keyboard.h"

#include <algorithm>
#include <cstdio>

#include "platform/machine/machine.h"

namespace pc {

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
