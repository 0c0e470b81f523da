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

void Keyboard::Admit() {
  // A person types the next key only after the program has looked and found the buffer empty, so
  // the look that follows a read ("is a second code waiting?") finds only an extended key's code.
  if (!codes_.empty() || typed_.empty() || !lookedAtEmpty_) return;
  lookedAtEmpty_ = false;
  std::size_t n = typed_.front() == 0 && typed_.size() >= 2 ? 2 : 1;
  codes_.insert(codes_.end(), typed_.begin(), typed_.begin() + static_cast<std::ptrdiff_t>(n));
  typed_.erase(typed_.begin(), typed_.begin() + static_cast<std::ptrdiff_t>(n));
}

bool Keyboard::KeyPressed() {
  machine_.Poll();
  if (codes_.empty()) LookedAtEmpty();
  return !codes_.empty();
}

std::uint8_t Keyboard::ReadKey() {
  machine_.Poll();
  if (codes_.empty()) {
    LookedAtEmpty();
    struct Waiting {
      bool& flag;
      ~Waiting() { flag = false; }
    } waiting{waiting_ = true};
    machine_.WaitUntil(kForever, [this] { return !codes_.empty() || NoMoreKeys(); });
  }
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
  // As a program's "while a key is waiting, read it" over what has been typed so far.
  codes_.clear();
  typed_.clear();
  LookedAtEmpty();
}

bool Keyboard::NoMoreKeys() const {
  if (!Empty()) return false;
  return std::all_of(sources_.begin(), sources_.end(),
                     [](const KeySource* s) { return s->Exhausted(); });
}

void Keyboard::RemoveSource(KeySource* source) { std::erase(sources_, source); }

}  // namespace pc
