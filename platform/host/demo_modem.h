#pragma once
// The AT-command modem of the demo line, on the platform clock (pure logic: bytes in, timed bytes
// out). Command mode echoes every byte; a line (ended by CR, LF ignored, kept to 255 characters)
// starting with "AT" in any case is answered "\r\nOK\r\n", except "ATD..." which after a pause of
// 2000 ms answers "\r\nCONNECT 9600\r\n" and goes on line; any other non-empty line gets
// "\r\nERROR\r\n". Bytes received while dialing are ignored. On line, bytes go to the mail host
// without echo; when the host says goodbye, "\r\nNO CARRIER\r\n" follows 500 ms later and the modem
// is back in command mode. Dropping DTR while dialing or on line cancels what has not been sent,
// answers "\r\nNO CARRIER\r\n" and returns to command mode.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/host/demo_mail_host.h"
#include "platform/types/units.h"

namespace pc {

class DemoModem {
public:
  static constexpr Ms kDialMs = 2000;
  static constexpr Ms kHangUpMs = 500;

  void Receive(std::uint8_t byte, Ms now);
  void SetDtr(bool dtr, Ms now);
  // Takes up to n bytes that are due by now.
  std::size_t Take(std::uint8_t* buffer, std::size_t n, Ms now);
  // When the next byte is due; none while nothing is queued.
  std::optional<Ms> NextDue() const;
  // Carrier detect: from the connect message until NO CARRIER.
  bool Carrier(Ms now) const;

private:
  enum class Mode { kCommand, kDialing, kOnLine, kHangingUp };
  struct Chunk {
    Ms at;
    std::string bytes;
    std::size_t taken = 0;
  };

  Mode ModeAt(Ms now) const;
  void Advance(Ms now);
  void Send(Ms at, std::string_view bytes);
  void CommandLine(Ms now);
  void HostLine(Ms now);

  Mode mode_ = Mode::kCommand;
  Ms modeEnds_ = 0;  // end of dialing or hanging up
  bool dtr_ = false;
  std::string line_;
  std::deque<Chunk> out_;
  DemoMailHost host_;
};

}  // namespace pc
