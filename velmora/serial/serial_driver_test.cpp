/*
 * Runs the serial driver on a test machine and checks the hardware state it leaves: interrupt
 * vectors, the 8259 mask, the UART registers and the simulated clock. Bytes come from a scripted
 * line, pass through the interrupt handler and ring or through the BIOS, and are read back with
 * the port's ReceiveChar. Ending the program runs the exit chain, after which the tests look for
 * the state found at the start.
 */
#include "velmora/serial/serial_driver.h"

#include <gtest/gtest.h>

#include "platform/devices/uart8250.h"
#include "platform/testing/scripted_line.h"
#include "platform/machine/machine.h"
#include "velmora/serial/serial_port.h"

namespace velmora {
namespace {

// A recognisable handler that does nothing. Finding kFound in a vector again proves that the
// driver put back what it had found.
void Sentinel(void*) {}
const pc::InterruptVector kFound{&Sentinel, nullptr};

struct DriverTest : ::testing::Test {
  std::unique_ptr<pc::Machine> machine = pc::MakeTestMachine();
  SerialPort port{*machine};
  // The sentinels are in both serial vectors before the driver hooks anything. InitDriver also
  // resets the one driver record of the program, so no ring or hook of an earlier test survives.
  DriverTest() {
    machine->vectors.Set(0x0B, kFound);
    machine->vectors.Set(0x0C, kFound);
    InitDriver(*machine);
  }
  void EndProgram() { EXPECT_THROW(machine->Exit(0), pc::ProgramExit); }
  // Stops at the first time-out, so asking for more than was delivered returns all of it at the
  // cost of one full wait.
  std::string Receive(int n) {
    std::string got;
    for (int i = 0; i < n; ++i) {
      char c = 0;
      std::uint8_t status = 0;
      port.ReceiveChar(c, status);
      if (status & 0x80) break;
      got += c;
    }
    return got;
  }
};

// 0x0B in the modem control register is DTR (1), RTS (2) and OUT2 (8). The mask bits 0x18 are
// clear while the driver runs and set again after the exit.
TEST_F(DriverTest, BufferedSetUpProgramsTheUartAndTheExitChainPutsAllBack) {
  port.SetUpPort(1, 0xE3, 10, true);
  pc::Uart8250& com2 = machine->Com(1);
  EXPECT_EQ(com2.ier(), 0x01);
  EXPECT_EQ(com2.mcr(), 0x0B);
  EXPECT_EQ(machine->pic.mask() & 0x18, 0);
  EXPECT_NE(machine->vectors.Get(0x0B), kFound);
  EndProgram();
  EXPECT_EQ(com2.mcr(), 0);
  EXPECT_EQ(machine->pic.mask() & 0x18, 0x18);
  EXPECT_EQ(machine->vectors.Get(0x0B), kFound);
  EXPECT_EQ(Driver().receiveRing, nullptr);
}

TEST_F(DriverTest, ExitChainGoesOnToTheEarlierHandler) {
  bool earlierRan = false;
  // The fixture's InitDriver has already put the driver's handler on the chain. An empty chain
  // lets the earlier handler go in first and the driver's in front of it.
  machine->exitChain = pc::ExitChain{};
  machine->exitChain.Install([&] { earlierRan = true; });
  InitDriver(*machine);
  EndProgram();
  EXPECT_TRUE(earlierRan);
}

TEST_F(DriverTest, ReceivedBytesArriveThroughTheInterruptInOrder) {
  pc::ScriptedLine& line = pc::AttachScriptedLine(*machine, 1);
  port.SetUpPort(1, 0xE3, 10, true);
  line.Deliver("CONNECT 9600\r\n");
  EXPECT_EQ(Receive(20), "CONNECT 9600\r\n");
  port.SendString("ATZ^M");
  EXPECT_EQ(line.written(), "ATZ\r");
}

TEST_F(DriverTest, BufferedReceiveWaitsAboutHalfASecond) {
  pc::ScriptedLine& line = pc::AttachScriptedLine(*machine, 1);
  port.SetUpPort(1, 0xE3, 10, true);
  line.DeliverAt(499, "x");  // arrives during the last of the 501 milliseconds
  EXPECT_EQ(Receive(1), "x");
  // The clock is read after the first byte, because each receive starts a new deadline of
  // receiveWait + 1 = 501 ms.
  pc::Ms start = machine->Now();
  EXPECT_EQ(Receive(1), "");
  EXPECT_EQ(machine->Now() - start, 501);
}

// The flag is set by hand, so no installation has made a ring. Without one the receive returns its
// time-out status without waiting, and the clock stays at 0.
TEST_F(DriverTest, BeforeAnyInstallationBufferedReceiveTimesOutAtOnce) {
  port.buffered = true;
  EXPECT_FALSE(DataAvailable());
  EXPECT_EQ(Receive(1), "");
  EXPECT_EQ(machine->Now(), 0);
}

// Only index 0 selects COM1; 2, like any other number, takes the vector and base of COM2.
TEST_F(DriverTest, OtherPortNumbersAreServedAsCom2) {
  port.SetUpPort(2, 0xE3, 10, true);
  EXPECT_EQ(Driver().irqVector, 0x0B);
  EXPECT_EQ(Driver().portBase, 0x2F8);
}

// The old vector is put back before the port is hooked again. Otherwise the second installation
// would save the driver's own handler, and the exit would leave that in the table.
TEST_F(DriverTest, SecondBufferedSetUpKeepsRingAndFirstVector) {
  pc::ScriptedLine& line = pc::AttachScriptedLine(*machine, 1);
  port.SetUpPort(1, 0xE3, 10, true);
  line.Deliver("ab");
  // Lets both bytes reach the ring before the second set-up, so that the test sees whether its
  // contents are kept.
  machine->WaitMs(10);
  RingBuffer* ring = Driver().receiveRing.get();
  port.SetUpPort(1, 0xE3, 10, true);
  EXPECT_EQ(Driver().receiveRing.get(), ring);
  EXPECT_EQ(Receive(2), "ab");
  EndProgram();
  EXPECT_EQ(machine->vectors.Get(0x0B), kFound);
}

TEST_F(DriverTest, SwitchingPortsGivesTheFirstBack) {
  port.SetUpPort(0, 0xE3, 10, true);
  port.SetUpPort(1, 0xE3, 10, true);
  EXPECT_EQ(machine->Com(0).mcr(), 0);
  EXPECT_EQ(machine->vectors.Get(0x0C), kFound);
  EndProgram();
  EXPECT_EQ(machine->vectors.Get(0x0B), kFound);
  EXPECT_EQ(machine->Com(1).mcr(), 0);
}

TEST_F(DriverTest, PortMissingInTheBiosDataAreaIsASilentLine) {
  machine->bda.Write16(pc::bda::kCom2Base, 0);
  // The bases are read only in InitDriver, so it must run again to see the zero. With base 0
  // nothing is hooked, sending returns at once and receiving waits on an empty ring.
  InitDriver(*machine);
  port.SetUpPort(1, 0xE3, 10, true);
  EXPECT_EQ(machine->vectors.Get(0x0B), kFound);
  EXPECT_EQ(machine->Com(1).mcr(), 0);
  port.SendChar('x');
  EXPECT_EQ(Receive(1), "");
  EndProgram();
  EXPECT_EQ(machine->vectors.Get(0x0B), kFound);
}

TEST_F(DriverTest, BiosModeGoesThroughTheBios) {
  pc::ScriptedLine& line = pc::AttachScriptedLine(*machine, 0);
  port.SetUpPort(0, 0x9E, 5, false);
  ASSERT_EQ(line.configurations().size(), 1u);
  // 0x9E is 100 11 1 10 in binary: 1200 baud, even parity, two stop bits, seven data bits.
  EXPECT_EQ(line.configurations()[0], (pc::LineSettings{1200, 7, 'E', 2}));
  line.Deliver("ok");
  EXPECT_EQ(Receive(2), "ok");
  port.SendChar('A');
  EXPECT_EQ(line.written(), "A");
  EXPECT_EQ(machine->Com(0).ier(), 0);
}

// The unbuffered set-up leaves the interrupt handler hooked on COM2, so the bytes still go into
// the ring. The receive has to recognise the shared port and read them there.
TEST_F(DriverTest, BiosModeAfterABufferedSetUpLosesNoByte) {
  pc::ScriptedLine& line = pc::AttachScriptedLine(*machine, 1);
  port.SetUpPort(1, 0xE3, 10, true);
  port.SetUpPort(1, 0xE3, 10, false);
  line.DeliverAt(5, "NO CARRIER");
  EXPECT_EQ(Receive(20), "NO CARRIER");
  EXPECT_GE(machine->Now(), 5 + 1000);  // the last receive waited the BIOS's second
}

// A key typed at a given moment of the clock.
class TimedKey final : public pc::KeySource {
public:
  TimedKey(pc::Ms at, std::uint8_t code) : at_(at), code_(code) {}
  // Tests for at_ or later, since the clock may not stop exactly at that moment, and typed_ keeps
  // further calls from pushing the key again.
  void Gather(pc::Machine& m) override {
    if (!typed_ && m.Now() >= at_) {
      m.keyboard.Push(code_);
      typed_ = true;
    }
  }
  std::optional<pc::Ms> NextDue(pc::Ms) const override {
    return typed_ ? std::nullopt : std::optional<pc::Ms>(at_);
  }
  bool Exhausted() const override { return typed_; }

private:
  pc::Ms at_;
  std::uint8_t code_;
  bool typed_ = false;
};

TEST_F(DriverTest, AKeyEndsALongWaitAtOnce) {
  pc::AttachScriptedLine(*machine, 1);
  // Twenty time-outs of 501 ms would last about ten seconds, so ending by 3001 ms can only be the
  // key's doing.
  port.SetUpPort(1, 0xE3, 20, true);
  TimedKey key(3000, 'x');
  machine->AddSource(&key);
  machine->keyboard.AddSource(&key);
  EXPECT_FALSE(port.WaitFor("OK"));
  EXPECT_LE(machine->Now(), 3001);
  // The key dies with this test body while the machine lives on in the fixture, so both
  // registrations must go first.
  machine->RemoveSource(&key);
  machine->keyboard.RemoveSource(&key);
}

}  // namespace
}  // namespace velmora
