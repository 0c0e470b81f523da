#pragma once
// The far end of a serial line as the UART sees it: what stands behind it (a device, a pty, a
// socket, a program, the built-in demo), implemented on the host. All calls are non-blocking; the
// machine waits on Fd() through its clock.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/types/units.h"

namespace pc {

struct LineSettings {
  int baud = 2400;
  int dataBits = 8;
  char parity = 'N';  // 'N', 'O', 'E'
  int stopBits = 1;
  bool operator==(const LineSettings&) const = default;
};

// The modem status inputs as the UART's MSR shows them. A line that cannot know one reports it set.
struct ModemStatus {
  bool cts = true;
  bool dsr = true;
  bool ri = false;
  bool dcd = true;
};

class HostLine {
public:
  virtual ~HostLine() = default;
  // Readable when bytes are waiting; -1 when the line has no descriptor (or is closed).
  virtual int Fd() const = 0;
  // Up to n bytes that have arrived; 0 when none are waiting (or the line is closed).
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t n) = 0;
  // Sends the bytes; on a closed line they vanish. A line may keep them for a while and hand them
  // over at its next Pump.
  virtual void Write(const std::uint8_t* bytes, std::size_t n) = 0;
  // Bytes written that the line still keeps because the far end has not taken them yet.
  virtual std::size_t Queued() const { return 0; }
  // The line keeps as much as it will: the UART holds its transmitter busy until it has room.
  virtual bool Backlogged() const { return false; }
  // Hands kept bytes to the far end as far as it takes them now; never waits.
  virtual void Pump() {}
  // Raw bytes the last Read took from the far end that carried nothing for the program (a
  // protocol's own bytes); the UART lets them take their time on the wire as data would.
  virtual std::size_t TakeSkipped() { return 0; }
  // At the program's end: lets kept bytes leave until `until` on the line's clock and returns
  // how many could not be sent at all (the far end gone, or the time ran out), each counted once.
  virtual std::uint64_t DrainAtClose(Ms until) { (void)until; return 0; }
  // Baud rate and frame, each time the UART's settings change (the first call is the port's
  // first set-up).
  virtual void Configure(const LineSettings& settings) { (void)settings; }
  // DTR and RTS as the UART's modem control register drives them.
  virtual void SetModemLines(bool dtr, bool rts) { (void)dtr; (void)rts; }
  virtual ModemStatus Status() const { return ModemStatus{.dcd = !Closed()}; }
  // The next moment a line with its own timing (the demo) has something; none otherwise.
  virtual std::optional<Ms> NextDue(Ms now) const { (void)now; return std::nullopt; }
  virtual bool Closed() const = 0;
};

}  // namespace pc
