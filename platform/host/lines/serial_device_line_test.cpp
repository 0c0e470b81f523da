#include "platform/host/lines/serial_device_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>

#include "platform/testing/line_test_peer.h"

namespace pc::host {
namespace {

// The lines wait for their real far ends on the real clock.
RealClock clock;

using pc::testing::ReadFromFd;
using pc::testing::ReadFromLine;
using pc::testing::WriteToFd;

// A pty pair stands in for the device: the slave is the "device", the master the far end.
struct FakeDevice {
  FakeDevice() {
    int m = -1, s = -1;
    char name[128];
    openpty(&m, &s, name, nullptr, nullptr);
    far.Reset(m);
    device.Reset(s);  // held open so the settings can be read back
    path = name;
  }
  termios Settings() const {
    termios t{};
    tcgetattr(device.get(), &t);
    return t;
  }
  UniqueFd far, device;
  std::string path;
};

TEST(SerialDeviceLine, RawSettingsCarrySpeedAndFrame) {
  struct Case { LineSettings settings; tcflag_t size; bool parity, odd, twoStops; speed_t speed; };
  const Case cases[] = {
      {{9600, 8, 'N', 1}, CS8, false, false, false, B9600},
      {{2400, 7, 'E', 1}, CS7, true, false, false, B2400},
      {{1200, 7, 'O', 2}, CS7, true, true, true, B1200},
      {{110, 5, 'N', 1}, CS5, false, false, false, B110},
      {{14400, 8, 'N', 1}, CS8, false, false, false, B9600},  // not a standard rate: the one below
  };
  termios cooked{};
  cooked.c_lflag = ECHO | ICANON | ISIG;
  cooked.c_iflag = ICRNL | IXON;
  cooked.c_oflag = OPOST | ONLCR;
  cooked.c_cflag = CS8 | PARENB | CRTSCTS;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.baud);
    termios t = SerialDeviceLine::RawSettings(cooked, c.settings);
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ((t.c_cflag & PARENB) != 0, c.parity);
    EXPECT_EQ((t.c_cflag & PARODD) != 0, c.odd);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.twoStops);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(cfgetispeed(&t), c.speed);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | IXON), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD | HUPCL | CRTSCTS), CLOCAL | CREAD | HUPCL);
  }
}

TEST(SerialDeviceLine, DeviceInRawModeCarriesBytesAndGetsItsSettingsBack) {
  FakeDevice dev;
  termios before = dev.Settings();
  ASSERT_TRUE(before.c_lflag & ECHO);
  std::string error;
  auto line = SerialDeviceLine::Open(dev.path, clock, error);
  ASSERT_TRUE(line) << error;
  line->Configure({2400, 8, 'N', 1});
  termios t = dev.Settings();
  EXPECT_EQ(cfgetospeed(&t), B2400);
  EXPECT_FALSE(t.c_lflag & (ECHO | ICANON));

  std::string bytes = "ATZ\r\n\x11\x13\xff";  // XON/XOFF and CR pass untouched
  line->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  line->Pump();
  EXPECT_EQ(ReadFromFd(dev.far.get(), bytes.size()), bytes);
  WriteToFd(dev.far.get(), bytes);
  EXPECT_EQ(ReadFromLine(*line, bytes.size()), bytes);
  line->SetModemLines(false, false);  // a pty has no modem lines: harmless
  EXPECT_TRUE(line->Status().dcd);    // and reports them set

  line.reset();
  termios after = dev.Settings();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
}

TEST(SerialDeviceLine, WhatWasSentLeavesBeforeDtrDropsAndTheDeviceCloses) {
  FakeDevice dev;
  std::string error;
  auto line = SerialDeviceLine::Open(dev.path, clock, error);
  ASSERT_TRUE(line) << error;
  line->Configure({9600, 8, 'N', 1});
  const std::string bytes = "hello\r";
  line->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  line->Pump();
  line->SetModemLines(false, false);
  line.reset();
  EXPECT_EQ(ReadFromFd(dev.far.get(), bytes.size()), bytes);
}

TEST(SerialDeviceLine, UnpluggedDeviceIsSilence) {
  FakeDevice dev;
  std::string error;
  auto line = SerialDeviceLine::Open(dev.path, clock, error);
  ASSERT_TRUE(line) << error;
  dev.device.Reset();
  dev.far.Reset();  // the device goes away under the open line
  EXPECT_TRUE(pc::testing::WaitLineClosed(*line));
  EXPECT_EQ(line->Fd(), -1);
  std::uint8_t b = 'x';
  line->Write(&b, 1);
  line->Pump();
}

TEST(SerialDeviceLine, OpenFailuresSayWhy) {
  struct Case { const char* path; const char* reason; };
  const Case cases[] = {
      {"/dev/no-such-serial-port", "nicht vorhanden"},
      {"/dev/null", "keine serielle Schnittstelle"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(SerialDeviceLine::Open(c.path, clock, error)) << c.path;
    EXPECT_EQ(error, c.reason) << c.path;
  }
}

}  // namespace
}  // namespace pc::host
