#include <gtest/gtest.h>

#include "platform/machine/machine.h"

namespace pc {
namespace {

constexpr int kIrq = 4;  // COM1
constexpr std::uint8_t kVector = Pic8259::kVectorBase + kIrq;

// A device handler as a driver writes it: serve the device (which lowers its line), then EOI.
struct Handler {
  Machine* m;
  int calls = 0;
  bool sawInterruptsOn = false;
  bool sendEoi = true;
  static void Run(void* self) {
    auto* h = static_cast<Handler*>(self);
    ++h->calls;
    h->sawInterruptsOn = h->sawInterruptsOn || h->m->InterruptsEnabled();
    h->m->pic.SetLine(kIrq, false);
    if (h->sendEoi) h->m->bus.Out8(Pic8259::kCommandPort, 0x20);
  }
};

class Interrupts : public ::testing::Test {
protected:
  void SetUp() override {
    m = MakeTestMachine();
    handler.m = m.get();
    m->vectors.Set(kVector, {&Handler::Run, &handler});
  }
  void Unmask() { m->bus.Out8(Pic8259::kMaskPort, m->bus.In8(Pic8259::kMaskPort) & ~(1u << kIrq)); }

  std::unique_ptr<Machine> m;
  Handler handler;
};

TEST_F(Interrupts, DeliveredAtPollPointsOnlyWhenUnmasked) {
  EXPECT_EQ(m->bus.In8(Pic8259::kMaskPort), Pic8259::kBootMask);  // the serial lines start closed
  m->pic.SetLine(kIrq, true);
  m->Poll();
  EXPECT_EQ(handler.calls, 0);
  Unmask();
  EXPECT_EQ(handler.calls, 0);  // not between poll points
  m->Poll();
  EXPECT_EQ(handler.calls, 1);
  EXPECT_FALSE(handler.sawInterruptsOn);  // the handler runs with interrupts off
  EXPECT_TRUE(m->InterruptsEnabled());
  EXPECT_EQ(m->pic.inService(), 0);
  m->Poll();
  EXPECT_EQ(handler.calls, 1);  // the device lowered its line
}

TEST_F(Interrupts, DisablingDefersDelivery) {
  Unmask();
  m->DisableInterrupts();
  m->pic.SetLine(kIrq, true);
  m->Poll();
  m->WaitMs(100);
  EXPECT_EQ(handler.calls, 0);
  m->EnableInterrupts();  // delivered at once when they come back on
  EXPECT_EQ(handler.calls, 1);
}

TEST_F(Interrupts, NoFurtherRequestUntilEndOfInterrupt) {
  Unmask();
  handler.sendEoi = false;
  m->pic.SetLine(kIrq, true);
  m->Poll();
  m->pic.SetLine(kIrq, true);
  m->Poll();
  EXPECT_EQ(handler.calls, 1);
  EXPECT_EQ(m->pic.inService(), 1u << kIrq);
  m->bus.Out8(Pic8259::kCommandPort, 0x20);
  m->Poll();
  EXPECT_EQ(handler.calls, 2);
}

TEST_F(Interrupts, WithoutAHandlerTheRequestIsEnded) {
  m->vectors.Set(kVector, {});
  Unmask();
  m->pic.SetLine(kIrq, true);
  m->Poll();
  EXPECT_EQ(m->pic.inService(), 0);
}

// A device that raises its line at a moment, as a byte arriving on the line would.
class RaiseAt : public EventSource {
public:
  explicit RaiseAt(Ms at) : at_(at) {}
  void Gather(Machine& m) override {
    if (!done_ && m.Now() >= at_) {
      done_ = true;
      m.pic.SetLine(kIrq, true);
    }
  }
  std::optional<Ms> NextDue(Ms) const override {
    return done_ ? std::nullopt : std::optional<Ms>(at_);
  }

private:
  Ms at_;
  bool done_ = false;
};

TEST_F(Interrupts, AWaitWakesForAnInterrupt) {
  Unmask();
  RaiseAt device(250);
  m->AddSource(&device);
  EXPECT_TRUE(m->WaitUntil(10000, [&] { return handler.calls > 0; }));
  EXPECT_EQ(m->Now(), 250);
  m->RemoveSource(&device);
}

}  // namespace
}  // namespace pc
