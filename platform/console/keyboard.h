#pragma once
// The keyboard buffer of PC key codes: ordinary keys as their CP437 code, extended keys as 0
// followed by the scan code, both queued together so that the second is waiting at once.
//
// Keys come at the pace of a person typing: what the sources type waits in the keyboard's
// type-ahead, and one key (an extended key's two codes together) enters the buffer at a poll
// point only when the buffer is empty and the program has looked at it empty since its last read. So "a second code waits behind it" means an extended key
// and nothing else, also when a paste or a key script brings many keys at once.
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/machine/event_source.h"

namespace pc {

class Machine;

// Scan codes of the extended keys the programs use.
namespace scan {
inline constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                              kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                              kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
inline constexpr std::uint8_t kAltX = 45;
inline constexpr std::uint8_t kShiftTab = 15, kShiftF1 = 84, kF11 = 133, kF12 = 134;
// The scan code of Alt with a letter (either case), as the keyboard's rows give it; 0 for
// anything that is not a letter a..z.
std::uint8_t AltLetter(char letter);
}  // namespace scan

namespace key {
inline constexpr std::uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
}

// A source of keys (terminal, window, key script). Exhausted: it will never type again.
class KeySource : public EventSource {
public:
  virtual bool Exhausted() const = 0;
  // While on, the control keys that the host takes for itself (interrupt, quit, suspend, flow
  // control, the line feed it turns into Enter) are typed as their codes, as on the PC.
  virtual void TypeControlKeys(bool on) { (void)on; }
};

class Keyboard {
public:
  explicit Keyboard(Machine& machine) : machine_(machine) {}

  // Typed by a source: the code waits in the type-ahead until the buffer is free.
  void Push(std::uint8_t code) { typed_.push_back(code); }
  void PushExtended(std::uint8_t scanCode) {
    typed_.push_back(0);
    typed_.push_back(scanCode);
  }
  // At a poll point: the next typed key enters the buffer if the buffer is empty.
  void Admit();

  // True when a code is in the buffer (after a poll point); the code stays there.
  bool KeyPressed();
  // Takes the next code, waiting for one. When no key can come any more, the program ends through
  // the exit chain with a message on standard error and exit code 2.
  std::uint8_t ReadKey();
  // Reads and discards every waiting key, as a loop of key tests and reads would: each key read
  // lets the next typed one in.
  void DiscardAll();
  // The buffer is empty and no source can type again: loops that only a key can end take their
  // way-out key instead of waiting.
  bool NoMoreKeys() const;
  // Nothing typed is waiting, in the buffer or before it.
  bool Empty() const { return codes_.empty() && typed_.empty(); }
  // Codes typed that wait before the buffer: a source with many keys types only a few ahead.
  std::size_t typedWaiting() const { return typed_.size(); }
  // How often the program found the buffer empty when it looked (a key test that found nothing,
  // a key read that had to wait): a key script's screen items wait for the next such look.
  std::uint64_t emptyLooks() const { return emptyLooks_; }
  // True while a key read waits for a key.
  bool waiting() const { return waiting_; }

  // Ctrl-C, Ctrl-\, Ctrl-Z, Ctrl-S, Ctrl-Q and Ctrl-J become keys (3, 28, 26, 19, 17, 10) of
  // every source while on; off, Ctrl-C ends the program through the exit chain.
  void TypeControlKeys(bool on) {
    for (KeySource* source : sources_) source->TypeControlKeys(on);
  }

  void AddSource(KeySource* source) { sources_.push_back(source); }
  void RemoveSource(KeySource* source);

private:
  void LookedAtEmpty() {
    ++emptyLooks_;
    lookedAtEmpty_ = true;
  }

  Machine& machine_;
  bool lookedAtEmpty_ = true;
  std::deque<std::uint8_t> codes_;
  std::deque<std::uint8_t> typed_;
  std::uint64_t emptyLooks_ = 0;
  bool waiting_ = false;
  std::vector<KeySource*> sources_;
};

}  // namespace pc
