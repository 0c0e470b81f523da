#pragma once
// The DOS character device of the printer, opened by name as a file for writing: "LPT1" or "PRN"
// in any case, also with an extension or a directory in front (under DOS a device name means the
// device wherever it stands). Its handle answers the device IOCTL calls:
//
//   4400h  get device information: DX := the device information word
//   4401h  set device information: DL is taken (DH must be 0, else error 1); of it only bit 5,
//          raw mode, can change; the device's other bits stay as the device has them
//
// The word of LPT1 is 0xA0C0 in cooked mode: a character device (bit 7), not at the end of
// input (bit 6), output until busy (bit 13); raw mode adds bit 5 (0xA0E0).
//
// Cooked mode, as DOS treats a character device: a Ctrl-Z ends a write (it and what follows are
// not written), and the bytes are handed to the port a line at a time, once its line end (CR or
// LF) is written, or when the file is closed. Raw mode passes every byte unchanged and at once.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

class Machine;

// Whether a DOS name names the printer device.
bool IsPrinterDeviceName(std::string_view name);

class DeviceFile {
public:
  static constexpr std::uint16_t kPrinterInfo = 0xA0C0;
  static constexpr std::uint16_t kRawBit = 0x20;
  static constexpr std::uint16_t kInvalidFunction = 1, kInvalidHandle = 6;

  explicit DeviceFile(Machine& machine) : machine_(machine) {}
  ~DeviceFile() { Close(); }
  DeviceFile(const DeviceFile&) = delete;
  DeviceFile& operator=(const DeviceFile&) = delete;

  // Opens the device for writing; false (and nothing open) when the name is no device.
  bool Create(std::string_view name);
  bool IsOpen() const { return open_; }

  // A device IOCTL call (AX = 4400h or 4401h) on the handle: carry clear and the value in DX, or
  // carry set and the DOS error code in AX.
  struct IoctlResult {
    bool carry = false;
    std::uint16_t value = 0;
  };
  IoctlResult Ioctl(std::uint16_t ax, std::uint16_t dx = 0);

  // The count written (in cooked mode up to a Ctrl-Z).
  std::size_t Write(std::string_view bytes);
  void Close();

private:
  void HandOn(std::string_view bytes);

  Machine& machine_;
  bool open_ = false;
  std::uint16_t info_ = kPrinterInfo;
  std::string line_;  // cooked mode: the line not ended yet
};

}  // namespace pc
