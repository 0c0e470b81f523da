// The line operations of the port: one received line (READCOM), one awaited text, the first of
// several awaited texts, the drain after a send. All traffic goes through the object's
// ReceiveChar slot.
#include <array>

#include "platform/dos/text_file.h"
#include "platform/machine/machine.h"
#include "velmora/serial/serial_driver.h"
#include "velmora/serial/serial_port.h"
#include "velmora/serial/text_matcher.h"

namespace velmora {

namespace {

// Top bit of the status byte that ReceiveChar fills in; the loops below then count a timeout and
// do not match the character.
constexpr std::uint8_t kTimeOutBit = 0x80;
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
// The arrays in WaitForAny have one slot more than this, for the pair of carriage returns.
constexpr int kMaxAwaitedTexts = 19;
constexpr std::size_t kMaxAwaitedLength = 30;

bool TimedOut(std::uint8_t status) { return (status & kTimeOutBit) != 0; }

}  // namespace

// Timeouts add up over the whole line and are not reset by characters that arrive in between. With
// timeout 3, two pauses anywhere in the line are tolerated, while a third discards what was
// collected and returns an empty line, even if the line feed came in the end.
pc::Str255 SerialPort::ReadLine() {
  pc::Str255 line;
  int timeOuts = 0;
  char c = 0;
  std::uint8_t status = 0;
  ReceiveChar(c, status);
  if (TimedOut(status)) {
    // Stands in for the missing first character, so the loop below starts with a defined value
    // that is no line end.
    c = '?';
    timeOuts = 1;
  }
  while (timeOuts < timeout && c != kLineFeed) {
    if (c != kCarriageReturn) line.Append(c);
    do {
      ReceiveChar(c, status);
      if (TimedOut(status)) ++timeOuts;
    } while (TimedOut(status) && timeOuts <= timeout);
  }
  if (timeOuts >= timeout) {
    machine_.console.WriteLine("TimeOut bei READCOM");
    return {};
  }
  return line;
}

// Only silence in a row counts here, since each received character resets the timeouts. An empty
// text matches at once without receiving anything.
bool SerialPort::WaitFor(std::string_view text) {
  TextMatcher matcher(text);
  KeyEndsReceive keyWakes;
  std::size_t matched = 0;
  int timeOuts = 0;
  while (matched < matcher.size() && timeOuts < timeout && !machine_.keyboard.KeyPressed()) {
    char c = 0;
    std::uint8_t status = 0;
    ReceiveChar(c, status);
    if (TimedOut(status)) {
      ++timeOuts;
    } else {
      timeOuts = 0;
      matched = matcher.Step(matched, c);
    }
  }
  bool result = timeOuts < timeout;
  // A waiting key wins even over a text just completed, and is discarded so that the next wait
  // does not end on it.
  if (machine_.keyboard.KeyPressed()) {
    machine_.keyboard.DiscardAll();
    result = false;
  }
  return result;
}

// Returns the 1-based number of the text that came, or 0 after a key or too long a silence. A
// completed text is at first only a candidate: longer texts already begun may still overtake it.
// Awaiting "CONNECT" and "CONNECT 9600", the first completes with the second at 7 matched
// characters; " 9600" then makes the result 2, whereas a carriage return drops the second to 0 and
// the result is 1.
std::uint8_t SerialPort::WaitForAny(pc::TextFile* echoFile, const pc::Str255* texts, int count,
                                    bool echo) {
  int n = count < 0 ? 0 : (count > kMaxAwaitedTexts ? kMaxAwaitedTexts : count);
  // The caller's texts, then two carriage returns, which hold a doubled line end back.
  std::array<TextMatcher, kMaxAwaitedTexts + 1> matchers;
  for (int k = 0; k < n; ++k) matchers[k].Reset(texts[k].view().substr(0, kMaxAwaitedLength));
  matchers[n].Reset("\r\r");
  std::array<std::size_t, kMaxAwaitedTexts + 1> counters{};
  KeyEndsReceive keyWakes;
  bool found = false;
  int timeOuts = 0;
  pc::Str255 line;
  std::uint8_t candidate = 0;
  std::uint8_t result = 0;

  while (result == 0 && !machine_.keyboard.KeyPressed() && timeOuts <= timeout) {
    char c = 0;
    std::uint8_t status = 0;
    ReceiveChar(c, status);
    if (TimedOut(status)) {
      ++timeOuts;
      continue;
    }
    // Held back while some matcher is partway through, so an awaited text stays out of the echo
    // file. Awaiting "Name", the input "Nx" is written in one piece once x breaks the match.
    line.Append(c);
    timeOuts = 0;
    bool unmatched = true;
    for (int k = 0; k <= n; ++k) {
      const TextMatcher& m = matchers[k];
      if (found && counters[k] == 0) {
        // Once a text has come, no new match may start; the character still belongs to one.
        if (m.size() > 0 && m.first() == c) unmatched = false;
      } else {
        counters[k] = m.Step(counters[k], c);
        if (counters[k] > 0) unmatched = false;
      }
      if (counters[k] >= m.size()) {
        counters[k] = 0;
        line.Clear();
        if (k < n) {
          candidate = static_cast<std::uint8_t>(k + 1);
          found = true;
        }
      }
    }
    if (unmatched) {
      if (echo && !found && echoFile) echoFile->Write(line.view());
      line.Clear();
    }
    bool partly = false;
    // The pair of carriage returns is left out, so that a single pending one does not delay the
    // result.
    for (int k = 0; k < n; ++k) partly = partly || counters[k] != 0;
    if (found && !partly) result = candidate;
  }
  if (machine_.keyboard.KeyPressed() || timeOuts > timeout) result = 0;
  machine_.keyboard.DiscardAll();
  return result;
}

// The limit of one ring's worth of characters ends the drain even when the far end never stops
// sending. Unbuffered, only a timeout shows that nothing more comes.
void SerialPort::DrainAfterSend() {
  char c = 0;
  std::uint8_t status = 0;
  for (int taken = 0; taken < SerialDriver::kRingCapacity; ++taken) {
    if (buffered && !DataAvailable()) return;
    ReceiveChar(c, status);
    if (TimedOut(status)) return;
  }
}

}  // namespace velmora
