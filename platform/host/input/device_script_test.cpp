/*
 * Checks device scripts from parsing to their effect on a test machine, and the joystick device
 * reader alongside them. The parsing tests compare events and error texts directly, including text
 * fed in pieces of each possible size. The playing tests register a source with the machine, let
 * its clock run and look at the game port or mouse. FIFOs stand in for a live script and for a
 * joystick device, so the tests decide when data arrives and when the other end closes.
 */
#include "platform/host/input/device_script.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/input/linux_joystick.h"
#include "platform/machine/machine.h"
#include "platform/testing/scratch_dir.h"

namespace pc::host {
namespace {

using What = DeviceEvent::What;

TEST(DeviceScript, ItemsOfBothKinds) {
  std::vector<DeviceEvent> events;
  std::string error;
  // Six items give four events, because the two waits only move the time on: the press and the B
  // move are due at 500, the unplug at 510.
  ASSERT_TRUE(ParseDeviceScript(DeviceKind::Joystick, "<A 0 0>\n<wait 500> <press A2> <B -100 50><wait 10><unplug a>",
                                events, error));
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].due, 500);
  EXPECT_EQ(events[1].what, What::Press);
  EXPECT_EQ(events[1].a, 1);
  EXPECT_EQ(events[2].which, 1);
  EXPECT_EQ(events[2].a, -100);
  EXPECT_EQ(events[3].due, 510);
  EXPECT_EQ(events[3].what, What::Unplug);
  ASSERT_TRUE(ParseDeviceScript(DeviceKind::Mouse, "<move 0 -40> <press Left> <release middle>", events, error));
  EXPECT_EQ(events[0].b, -40);
  EXPECT_EQ(events[2].which, 2);
  // In turn: a value over 100 percent, a stick that does not exist, a mouse item in a joystick
  // script, a missing closing bracket and a wait without a number.
  for (const char* bad : {"<A 0 101>", "<press C1>", "<move 1 2>", "<A 0 0", "<wait x>"}) {
    EXPECT_FALSE(ParseDeviceScript(DeviceKind::Joystick, bad, events, error)) << bad;
  }
  EXPECT_FALSE(ParseDeviceScript(DeviceKind::Mouse, "<A 0 0>", events, error));
  EXPECT_EQ(error, "<A 0 0>");
}

TEST(DeviceScript, PlaysOnTheProgramsClock) {
  auto m = MakeTestMachine();
  std::vector<DeviceEvent> events;
  std::string error;
  ASSERT_TRUE(ParseDeviceScript(DeviceKind::Joystick, "<B 100 -100><wait 50><press B1><wait 50><unplug B>", events, error));
  DeviceScript script(DeviceKind::Joystick, events, m->Now());
  m->AddSource(&script);
  m->WaitMs(1);
  EXPECT_TRUE(m->gamePort.stick(1).connected);
  EXPECT_EQ(m->gamePort.stick(1).x, 32767);
  EXPECT_EQ(m->gamePort.stick(1).y, -32767);
  EXPECT_TRUE(m->WaitUntil(m->Now() + 1000, [&] { return m->gamePort.stick(1).button1; }));
  // Due times count from the script's start, here 0, so the millisecond already waited does not
  // push the press to 51.
  EXPECT_EQ(m->Now(), 50);
  EXPECT_TRUE(m->WaitUntil(m->Now() + 1000, [&] { return !m->gamePort.stick(1).connected; }));
  EXPECT_FALSE(m->gamePort.stick(0).connected);
  // The machine was given a bare pointer, and the script is destroyed before the machine, so it is
  // taken off first.
  m->RemoveSource(&script);
}

TEST(DeviceScript, PiecesOfAnySizeGiveTheEventsOfTheWholeText) {
  const std::string text = "<move 3 -4> x <press left><wait 25><move -100000 7>\n<wait 1><release middle>";
  std::vector<DeviceEvent> want;
  std::string error;
  ASSERT_TRUE(ParseDeviceScript(DeviceKind::Mouse, text, want, error));
  // DeviceEvent has no equality operator, so its fields are compared as lists of numbers.
  auto key = [](const std::vector<DeviceEvent>& events) {
    std::vector<std::vector<long long>> out;
    for (const DeviceEvent& e : events) out.push_back({e.due, static_cast<int>(e.what), e.which, e.a, e.b});
    return out;
  };
  // Size 1 cuts every item at each of its characters; the last size feeds the text whole.
  for (std::size_t size = 1; size <= text.size(); ++size) {
    DeviceTextReader reader(DeviceKind::Mouse);
    std::vector<DeviceEvent> got;
    for (std::size_t at = 0; at < text.size(); at += size)
      ASSERT_TRUE(reader.Feed(std::string_view(text).substr(at, size), false, got, error)) << error;
    // No piece was marked as the last, so an empty one ends the text and has any held rest parsed.
    ASSERT_TRUE(reader.Feed("", true, got, error));
    EXPECT_EQ(key(got), key(want)) << "pieces of " << size;
  }
}

using DeviceScriptStream = testing::ScratchDir;

// A FIFO is played as it comes, opened before its writer; a faulty item ends it there, and says so.
TEST_F(DeviceScriptStream, AFifoPlaysAsItComesUpToAFaultyItem) {
  const std::string path = "moves.fifo";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  auto m = MakeTestMachine();
  std::string error;
  std::unique_ptr<DeviceScript> script = DeviceScript::FromFile(DeviceKind::Mouse, path, 0, error);
  ASSERT_TRUE(script) << error;  // no writer yet: opened all the same
  m->AddSource(script.get());
  m->WaitMs(200);
  // Opening a FIFO only for writing blocks until it is open for reading, so this relies on the
  // script's end.
  const int writer = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::string moves = "<press right><wait 10><bogus 1><release right>";
  ASSERT_EQ(write(writer, moves.data(), moves.size()), static_cast<ssize_t>(moves.size()));
  // Bytes already written stay readable after the writer closes.
  close(writer);
  ::testing::internal::CaptureStderr();
  // The right button is number 1, hence mask 2.
  EXPECT_TRUE(m->WaitUntil(m->Now() + 1000, [&] { return (m->mouse.buttons() & 2) != 0; }));
  // Far longer than the 10 ms wait, so a release that had been queued would have played by now.
  m->WaitMs(1000);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "PC_MOUSE: moves.fifo: unbekannt <bogus 1>\n");
  EXPECT_TRUE((m->mouse.buttons() & 2) != 0);  // the release after the fault never came
  m->RemoveSource(script.get());
}

using JoystickDevice = testing::ScratchDir;

// A device (here a pipe standing in for one) that reports its sticks, then goes away.
TEST_F(JoystickDevice, ReportsTheSticksAndLetsThemGoWhenItDisappears) {
  ASSERT_EQ(mkfifo("js0", 0600), 0);
  // On Linux, opening a FIFO for both reading and writing succeeds with no other end open; opening
  // it non-blocking for writing alone would fail.
  int writer = ::open("js0", O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  auto m = MakeTestMachine();
  LinuxJoystick joystick("js0");
  m->AddSource(&joystick);
  m->WaitMs(5);
  EXPECT_FALSE(joystick.open());  // not before a program uses the game port
  // This read of the port is what lets the joystick open its device.
  m->bus.In8(GamePort::kPort);
  // Fields are time, value, type and number. Axis 0 is the first stick's x, axis 3 the second
  // stick's y, and button 1 the first stick's second button. The initial-state flag on the first
  // event must not keep it from counting.
  const js_event events[] = {{0, -32767, JS_EVENT_AXIS | JS_EVENT_INIT, 0}, {0, 1000, JS_EVENT_AXIS, 3},
                             {0, 1, JS_EVENT_BUTTON, 1}};
  ASSERT_EQ(::write(writer, events, sizeof events), static_cast<ssize_t>(sizeof events));
  m->WaitMs(1);
  ASSERT_TRUE(joystick.open());
  EXPECT_TRUE(m->gamePort.stick(0).connected);
  EXPECT_EQ(m->gamePort.stick(0).x, -32767);
  EXPECT_TRUE(m->gamePort.stick(0).button2);
  EXPECT_TRUE(m->gamePort.stick(1).connected);  // an event of its axes came
  EXPECT_EQ(m->gamePort.stick(1).y, 1000);
  ::close(writer);
  // With its only writer closed the pipe reports end of file, which plays the part of the device
  // disappearing.
  m->WaitMs(1);
  EXPECT_FALSE(joystick.open());
  EXPECT_FALSE(m->gamePort.stick(0).connected);
  EXPECT_FALSE(m->gamePort.stick(1).connected);
  // With neither stick connected, the port reads as all bits set.
  EXPECT_EQ(m->bus.In8(GamePort::kPort), 0xFF);
  m->RemoveSource(&joystick);
}

}  // namespace
}  // namespace pc::host
