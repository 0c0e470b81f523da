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
  // Sends the bytes; on a closed line they vanish.
  virtual void Write(const std::uint8_t* bytes, std::size_t n) = 0;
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
