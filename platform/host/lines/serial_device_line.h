#pragma once
// A real serial device (/dev/ttyS0, /dev/ttyUSB0) behind the UART: raw mode with the UART's baud
// rate and frame, DTR and RTS following its MCR (so MCR 0 at program end hangs a modem up), and
// CTS/DSR/RI/DCD read back for the MSR. The device's own settings are put back when it is closed.
#include <termios.h>

#include <memory>
#include <string>

#include "platform/host/lines/fd_line.h"

namespace pc::host {

class SerialDeviceLine final : public FdLine {
public:
  // Null with error set when the device cannot be opened or is no terminal.
  static std::unique_ptr<SerialDeviceLine> Open(const std::string& path, Clock& clock,
                                                std::string& error);
  ~SerialDeviceLine() override;

  void Configure(const LineSettings& settings) override;
  void SetModemLines(bool dtr, bool rts) override;
  ModemStatus Status() const override;

  // The speed constant for a baud rate: the nearest standard rate not above it (at least 50).
  static speed_t SpeedFor(int baud);
  // base in raw mode with the settings' speed and frame, local (no carrier needed to read) and
  // dropping DTR when the device is closed.
  static termios RawSettings(termios base, const LineSettings& settings);

private:
  SerialDeviceLine(UniqueFd fd, const termios& original, Clock& clock);
  void RestoreOriginal();
  void OnHangUp() override { RestoreOriginal(); }

  termios original_;
  bool restored_ = false;
};

}  // namespace pc::host
