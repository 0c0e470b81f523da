/*
 * Checks the printer device from its names to the bytes that reach the port. A Recorder set as the
 * printer's sink collects the output, so a test can tell after each write what was handed on and
 * what is still held back.
 */
#include "platform/dos/device_file.h"

#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace pc {
namespace {

class Recorder final : public PrinterSink {
public:
  void Print(const std::uint8_t* bytes, std::size_t n) override { got.append(reinterpret_cast<const char*>(bytes), n); }
  std::string got;
};

TEST(DeviceFile, PrinterNames) {
  const struct { std::string_view name; bool device; } cases[] = {
      {"LPT1", true}, {"lpt1", true}, {"prn", true}, {"LPT1.TXT", true}, {"C:\\DOS\\PRN", true},
      {"sub/lpt1", true}, {"LPT2", false}, {"LPT1X", false}, {"drucker.txt", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsPrinterDeviceName(c.name), c.device) << c.name;
  auto m = MakeTestMachine();
  DeviceFile f(*m);
  EXPECT_FALSE(f.Create("datei.txt"));
  EXPECT_FALSE(f.IsOpen());
}

TEST(DeviceFile, IoctlReadsAndSetsTheDeviceInformationWord) {
  auto m = MakeTestMachine();
  DeviceFile f(*m);
  EXPECT_EQ(f.Ioctl(0x4400).carry, true);  // no handle open
  EXPECT_EQ(f.Ioctl(0x4400).value, DeviceFile::kInvalidHandle);
  ASSERT_TRUE(f.Create("LPT1"));
  // The calls run in order on one handle, and each expects the state the earlier ones left: the
  // refused third call must leave raw mode on for the fourth.
  const struct { std::uint16_t ax, dx; bool carry; std::uint16_t value; } calls[] = {
      {0x4400, 0, false, 0xA0C0},
      {0x4401, 0x00E0, false, 0xA0E0},  // raw: bit 5 of DL
      {0x4401, 0xA0C0, true, DeviceFile::kInvalidFunction},  // DH not 0
      {0x4400, 0, false, 0xA0E0},
      {0x4401, 0x001F, false, 0xA0C0},  // bits other than 5 stay the device's
      {0x4402, 0, true, DeviceFile::kInvalidFunction},
  };
  for (const auto& c : calls) {
    DeviceFile::IoctlResult r = f.Ioctl(c.ax, c.dx);
    EXPECT_EQ(r.carry, c.carry) << std::hex << c.ax << " " << c.dx;
    EXPECT_EQ(r.value, c.value) << std::hex << c.ax << " " << c.dx;
  }
}

TEST(DeviceFile, CookedModeWaitsForLineEndsAndStopsAtCtrlZRawPassesEverything) {
  auto m = MakeTestMachine();
  Recorder printer;
  m->printer.SetSink(&printer);
  DeviceFile f(*m);
  ASSERT_TRUE(f.Create("PRN"));
  f.Write("ab");
  EXPECT_EQ(printer.got, "");
  f.Write("c\r\nde");
  EXPECT_EQ(printer.got, "abc\r\n");
  // Only "f" counts as written. The line end after the Ctrl-Z is dropped with the rest, so "def"
  // stays held.
  EXPECT_EQ(f.Write("f\x1Ag\r\n"), 1u);
  EXPECT_EQ(printer.got, "abc\r\n");
  // The high byte is masked off because a set call with DH not 0 is refused; C0h with the raw bit
  // gives E0h.
  f.Ioctl(0x4401, static_cast<std::uint16_t>((f.Ioctl(0x4400).value & 0xFF) | DeviceFile::kRawBit));
  EXPECT_EQ(printer.got, "abc\r\ndef");  // held back until now
  // The explicit length is needed, as the zero byte would otherwise end the string after one
  // character.
  EXPECT_EQ(f.Write(std::string_view("\x1A\0\x1B", 3)), 3u);
  EXPECT_EQ(printer.got, std::string("abc\r\ndef\x1A\0\x1B", 11));
  // Five bytes of the first line, three held back and three raw ones make 11.
  EXPECT_EQ(m->printer.printed(), 11u);
}

}  // namespace
}  // namespace pc
