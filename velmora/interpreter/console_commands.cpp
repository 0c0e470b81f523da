#include "platform/machine/machine.h"
#include "velmora/interpreter/script_runner.h"
#include "velmora/interpreter/port_guard.h"
#include "velmora/interpreter/script_state.h"
#include "velmora/serial/serial_driver.h"

namespace velmora {

namespace {

constexpr int kColorRed = 4;

struct RingStep {
  int fromHz;  // 0: a pause
  int toHz;
  int pauseMs;
};
// One cycle of RING: three rising tones of one millisecond per hertz step, with pauses.
constexpr RingStep kRingCycle[] = {
    {300, 599, 0}, {0, 0, 200}, {400, 799, 0}, {0, 0, 100}, {500, 999, 0}, {0, 0, 4000},
};

// Waits ms milliseconds or until a key is waiting (the key stays); true when a key came.
bool WaitOrKey(pc::Machine& machine, pc::Ms ms) {
  return machine.WaitUntil(machine.Now() + ms, [&machine] { return !machine.keyboard.Empty(); });
}

// The same for RING, which only a key can end: when no key can come any more, that counts as the
// key, so the ringing does not go on unattended.
bool RingWaitOrKey(pc::Machine& machine, pc::Ms ms) {
  return machine.WaitUntil(machine.Now() + ms, [&machine] {
    return !machine.keyboard.Empty() || machine.keyboard.NoMoreKeys();
  });
}

// A rising tone, one hertz step per millisecond; silent at its end and when a key ends it early.
bool RisingTone(pc::Machine& machine, int fromHz, int toHz) {
  bool key = false;
  for (int hz = fromHz; hz <= toHz && !key; ++hz) {
    key = RingWaitOrKey(machine, 1);
    if (!key) machine.speaker.Sound(hz);
  }
  machine.speaker.NoSound();
  return key;
}

}  // namespace

// The 1 ms steps with a keyboard test after each are one deadline wait that a key ends.
void ScriptRunner::CmdDelay() {
  auto count = static_cast<std::uint16_t>(ReadIntArgument());
  if (count == 0) return;
  if (WaitOrKey(machine, count)) machine.keyboard.DiscardAll();
}

void ScriptRunner::CmdEcho() {
  NewLineIfNeeded(machine);
  machine.console.SetTextColor(kColorRed);
  pc::Str255 text = ReadStringTerm();
  machine.console.WriteLine(text);
}

// Rings until a key is pressed. Before SETUP no port is set up, so nothing is received.
void ScriptRunner::CmdRing() {
  if (!PortReady(*this)) return;  // RING shows what the line brings while it rings
  bool key = false;
  do {
    for (const RingStep& step : kRingCycle) {
      if (key) break;
      key = step.fromHz != 0 ? RisingTone(machine, step.fromHz, step.toHz)
                             : RingWaitOrKey(machine, step.pauseMs);
    }
    if (!state.buffered || DataAvailable()) {
      char c = 0;
      std::uint8_t status = 0;
      state.ReceiveChar(c, status);
    }
    key = key || machine.keyboard.KeyPressed() || machine.keyboard.NoMoreKeys();
  } while (!key);
  machine.keyboard.DiscardAll();
}

void ScriptRunner::CmdSound() {
  auto hz = static_cast<std::uint16_t>(ReadIntArgument());
  machine.speaker.Sound(hz);
}

void ScriptRunner::CmdNoSound() { machine.speaker.NoSound(); }
void ScriptRunner::CmdClrScr() { machine.console.ClrScr(); }
void ScriptRunner::CmdStop() { stopRequested_ = true; }
void ScriptRunner::CmdHalfDuplex() { state.localEcho = true; }
void ScriptRunner::CmdFullDuplex() { state.localEcho = false; }
void ScriptRunner::CmdTrace() { state.trace = true; }

// Without SETNAME there is no log to write to: the line would be lost, so it is reported.
void ScriptRunner::CmdWriteLnLog() {
  pc::Str255 text = ReadStringTerm();
  if (!state.nameLog.IsOpen()) {
    ReportError("SETNAME nicht aufgerufen");
    return;
  }
  state.nameLog.WriteLine(text);
}

}  // namespace velmora
