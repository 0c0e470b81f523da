#pragma once
// The port record and its three virtual operations. Every send and receive of the serial link goes
// through SendChar and ReceiveChar of the object it works on, so that an override sees all traffic.
#include <cstdint>
#include <string_view>

#include "platform/types/str255.h"

namespace pc {
class Machine;
class TextFile;
}  // namespace pc

namespace velmora {

class SerialPort {
public:
  explicit SerialPort(pc::Machine& machine) : machine_(machine) {}
  virtual ~SerialPort() = default;

  // The port set-up ("constructor" run by SETUP on the object itself): sets portIndex, initialises
  // the port through the driver (which stores buffered), then sets timeout. Allocates nothing.
  void SetUpPort(std::uint8_t index, std::uint8_t lineParams, std::uint8_t timeoutCount,
                 bool bufferedChoice);

  // Slot 1: sends one character.
  virtual void SendChar(char c);
  // Slot 2: takes one received character; status bit 7 set: nothing within one time-out.
  virtual void ReceiveChar(char& c, std::uint8_t& status);
  // Slot 3: sends the string through SendChar, "^x" standing for x's control code.
  virtual void SendString(std::string_view s);

  // Line operations on top of the slots (serial_port_lines.cpp).
  pc::Str255 ReadLine();
  bool WaitFor(std::string_view text);
  // Waits for the first of up to 19 texts (each up to 30 characters); 0 for none.
  std::uint8_t WaitForAny(pc::TextFile* echoFile, const pc::Str255* texts, int count, bool echo);
  // Takes (through ReceiveChar) what came back while a line went out: in buffered mode what the
  // ring holds, in BIOS mode, which cannot say, up to the first time-out. At most one ring's worth
  // each time, so that a far end that never falls silent cannot hold the sender up for ever.
  void DrainAfterSend();

  pc::Machine& machine() { return machine_; }

  // Port record; unset (zero) until the first SETUP.
  bool buffered = false;
  std::uint8_t portIndex = 0;
  std::uint8_t timeout = 0;

protected:
  pc::Machine& machine_;
};

}  // namespace velmora
