/*
 * Passes written bytes to the machine's printer, with line_ as the only buffer between them. Write
 * fills it in cooked mode, and it is emptied by a line end, a switch to raw mode or Close. Since
 * the destructor closes too, the machine must outlive the file.
 */
#include "platform/dos/device_file.h"

#include "platform/machine/machine.h"
#include "platform/types/ascii_case.h"

namespace pc {

bool IsPrinterDeviceName(std::string_view name) {
  if (std::size_t slash = name.find_last_of("\\/:"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  name = name.substr(0, name.find('.'));
  return EqualIgnoringCase(name, "LPT1") || EqualIgnoringCase(name, "PRN");
}

bool DeviceFile::Create(std::string_view name) {
  Close();
  if (!IsPrinterDeviceName(name)) return false;
  open_ = true;
  info_ = kPrinterInfo;
  return true;
}

DeviceFile::IoctlResult DeviceFile::Ioctl(std::uint16_t ax, std::uint16_t dx) {
  if (!open_) return {true, kInvalidHandle};
  if (ax == 0x4400) return {false, info_};
  if (ax != 0x4401 || (dx & 0xFF00) != 0) return {true, kInvalidFunction};
  // Bit 5 alone comes from the caller: DL = 1Fh on A0E0h gives A0C0h.
  info_ = static_cast<std::uint16_t>((info_ & ~kRawBit) | (dx & kRawBit));
  if (info_ & kRawBit) {
    HandOn(line_);  // what cooked mode held back goes out now
    line_.clear();
  }
  return {false, info_};
}

std::size_t DeviceFile::Write(std::string_view bytes) {
  if (!open_) return 0;
  if (info_ & kRawBit) {
    HandOn(bytes);
    return bytes.size();
  }
  bytes = bytes.substr(0, bytes.find('\x1A'));
  line_.append(bytes);
  // The last line end counts, so "abc\r\nde" sends five bytes in one call and holds back "de".
  if (std::size_t end = line_.find_last_of("\r\n"); end != std::string::npos) {
    HandOn(std::string_view(line_).substr(0, end + 1));
    line_.erase(0, end + 1);
  }
  return bytes.size();
}

void DeviceFile::Close() {
  if (!open_) return;
  HandOn(line_);
  line_.clear();
  open_ = false;
}

void DeviceFile::HandOn(std::string_view bytes) {
  machine_.printer.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace pc
