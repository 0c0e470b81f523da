#include "platform/devices/uart8250.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/scripted_line.h"
#include "platform/machine/machine.h"

namespace pc {
namespace {

constexpr std::uint16_t kCom2 = 0x2F8;

// Sets the divisor and a frame the way a BIOS does: DLAB on, divisor, frame with DLAB off.
void SetUp8N1(Machine& m, std::uint16_t base, std::uint16_t divisor) {
  m.bus.Out8(base + 3, 0x80);
  m.bus.Out8(base + 0, static_cast<std::uint8_t>(divisor));
  m.bus.Out8(base + 1, static_cast<std::uint8_t>(divisor >> 8));
  m.bus.Out8(base + 3, 0x03);
}

bool Irq3(Machine& m) { return m.pic.requests() & 0x08; }

TEST(Uart8250, InterruptLineNeedsReceiveEnableOut2AndDataReady) {
  auto m = MakeTestMachine();
  ScriptedLine& line = AttachScriptedLine(*m, 1);
  line.Deliver("AB");
  m->Poll();
  ASSERT_TRUE(m->bus.In8(kCom2 + 5) & 0x01);  // data ready
  EXPECT_FALSE(Irq3(*m));                     // IER 0, MCR 0
  m->bus.Out8(kCom2 + 1, 0x01);
  EXPECT_FALSE(Irq3(*m));                     // OUT2 still off
  m->bus.Out8(kCom2 + 4, 0x03);
  EXPECT_FALSE(Irq3(*m));                     // DTR and RTS alone do not connect the line
  m->bus.Out8(kCom2 + 4, 0x0B);
  EXPECT_TRUE(Irq3(*m));
  EXPECT_EQ(m->bus.In8(kCom2 + 2), 0x04);     // IIR: received data
  EXPECT_EQ(m->bus.In8(kCom2 + 0), 'A');
  EXPECT_FALSE(Irq3(*m));                     // reading RBR lowers the line
  EXPECT_EQ(m->bus.In8(kCom2 + 2), 0x01);
  EXPECT_EQ(m->bus.In8(kCom2 + 5), 0x60);     // transmitter always empty, nothing received
}

TEST(Uart8250, TransmitterEmptyInterruptRaisedByEnableAndEndedByIir) {
  auto m = MakeTestMachine();
  m->bus.Out8(kCom2 + 4, 0x08);
  m->bus.Out8(kCom2 + 1, 0x02);
  EXPECT_TRUE(Irq3(*m));
  EXPECT_EQ(m->bus.In8(kCom2 + 2), 0x02);
  EXPECT_FALSE(Irq3(*m));
  m->bus.Out8(kCom2 + 0, 'x');  // no line: the byte vanishes, THR is empty again at once
  EXPECT_TRUE(Irq3(*m));
}

TEST(Uart8250, DivisorLatchAndFrameConfigureTheLineOnce) {
  auto m = MakeTestMachine();
  ScriptedLine& line = AttachScriptedLine(*m, 1);
  SetUp8N1(*m, kCom2, 12);
  SetUp8N1(*m, kCom2, 12);  // unchanged: not passed on again
  m->bus.Out8(kCom2 + 3, 0x80);
  EXPECT_EQ(m->bus.In8(kCom2 + 0), 12);
  EXPECT_EQ(m->bus.In8(kCom2 + 1), 0);
  m->bus.Out8(kCom2 + 0, 48);
  m->bus.Out8(kCom2 + 3, 0x1E);  // 7 bits, even parity, two stop bits
  m->bus.Out8(kCom2 + 3, 0x0A);  // 7 bits, odd parity, one stop bit
  std::vector<LineSettings> expected = {{9600, 8, 'N', 1}, {2400, 7, 'E', 2}, {2400, 7, 'O', 1}};
  EXPECT_EQ(line.configurations(), expected);
  EXPECT_EQ(m->Com(1).divisor(), 48);
}

TEST(Uart8250, ModemControlGoesToTheLineAndStatusComesBack) {
  auto m = MakeTestMachine();
  ScriptedLine& line = AttachScriptedLine(*m, 1);
  m->bus.Out8(kCom2 + 4, 0x0B);
  m->bus.Out8(kCom2 + 4, 0x0B);
  m->bus.Out8(kCom2 + 4, 0x08);  // OUT2 alone: DTR and RTS drop
  using C = ScriptedLine::ModemLineChange;
  EXPECT_EQ(line.modemLineChanges(), (std::vector<C>{{0, true, true}, {0, false, false}}));

  EXPECT_EQ(m->bus.In8(kCom2 + 6), 0xB0 | 0x0B);  // CTS DSR DCD, all changed since "nothing"
  EXPECT_EQ(m->bus.In8(kCom2 + 6), 0xB0);
  line.SetStatus({.cts = true, .dsr = true, .ri = false, .dcd = false});
  EXPECT_EQ(m->bus.In8(kCom2 + 6), 0x30 | 0x08);  // carrier lost: delta DCD
  line.Close();
  EXPECT_EQ(m->bus.In8(kCom2 + 6) & 0x80, 0);
}

TEST(Uart8250, SendsGoToTheLineAtOnceAndVanishWhenItIsClosed) {
  auto m = MakeTestMachine();
  ScriptedLine& line = AttachScriptedLine(*m, 1);
  for (char c : std::string("AT\r")) m->bus.Out8(kCom2, static_cast<std::uint8_t>(c));
  line.CloseAt(5).DeliverAt(6, "late");
  m->WaitMs(10);
  m->bus.Out8(kCom2, 'X');
  EXPECT_EQ(line.written(), "AT\r");
  EXPECT_FALSE(m->bus.In8(kCom2 + 5) & 0x01);
}

// A far end that takes `perPump` bytes each time the line hands over; the line keeps the rest and
// is full past `bound`.
class SlowFarEnd final : public HostLine {
public:
  SlowFarEnd(std::size_t bound, std::size_t perPump) : bound_(bound), perPump_(perPump) {}
  int Fd() const override { return -1; }
  std::size_t Read(std::uint8_t*, std::size_t) override { return 0; }
  void Write(const std::uint8_t* bytes, std::size_t n) override { kept_.append(reinterpret_cast<const char*>(bytes), n); }
  std::size_t Queued() const override { return kept_.size(); }
  bool Backlogged() const override { return kept_.size() >= bound_; }
  void Pump() override {
    std::size_t n = std::min(perPump_, kept_.size());
    taken += kept_.substr(0, n);
    kept_.erase(0, n);
  }
  bool Closed() const override { return false; }
  std::string taken;

private:
  std::size_t bound_, perPump_;
  std::string kept_;
};

TEST(Uart8250, AFullLineHoldsTheTransmitterBusyUntilItHasHandedBytesOver) {
  auto m = MakeTestMachine();
  auto owned = std::make_unique<SlowFarEnd>(3, 1);
  SlowFarEnd& line = *owned;
  m->SetComLine(1, std::move(owned));
  for (char c : std::string("ABC")) m->bus.Out8(kCom2, static_cast<std::uint8_t>(c));
  EXPECT_EQ(m->bus.In8(kCom2 + 5) & 0x60, 0);
  m->bus.Out8(kCom2, 'D');  // written anyway: still taken
  const Ms before = m->Now();
  EXPECT_TRUE(m->WaitUntil(before + 1000, [&] { return (m->bus.In8(kCom2 + 5) & 0x60) == 0x60; }));
  EXPECT_GT(m->Now(), before);  // the line needed poll points to hand bytes over
  m->WaitMs(1000);
  EXPECT_EQ(line.taken, "ABCD");
}

// A line whose every read brings only protocol bytes of a never-ending flood.
class ProtocolFlood final : public HostLine {
public:
  int Fd() const override { return -1; }
  std::size_t Read(std::uint8_t*, std::size_t n) override {
    ++reads;
    skipped_ = n;
    return 0;
  }
  std::size_t TakeSkipped() override { return std::exchange(skipped_, 0); }
  void Write(const std::uint8_t*, std::size_t) override {}
  std::optional<Ms> NextDue(Ms now) const override {
    return reads < 1000 ? std::optional<Ms>(now) : std::nullopt;  // ends a busy loop in the test
  }
  bool Closed() const override { return false; }
  int reads = 0;

private:
  std::size_t skipped_ = 0;
};

TEST(Uart8250, ProtocolBytesTakeTheirWireTimeBeforeTheLineIsReadAgain) {
  auto m = MakeTestMachine();
  auto owned = std::make_unique<ProtocolFlood>();
  ProtocolFlood& line = *owned;
  m->SetComLine(1, std::move(owned));
  SetUp8N1(*m, kCom2, 1);  // 11520 bytes a second: a 4 KiB read is 356 ms of the wire
  const std::uint64_t polls = m->polls();
  m->WaitMs(3600);
  EXPECT_GE(line.reads, 10);
  EXPECT_LE(line.reads, 12);
  EXPECT_LE(m->polls() - polls, 40u);
}

// Reads RBR whenever data is ready during `ms` of the clock; returns the bytes and their times.
struct Received {
  std::string bytes;
  std::vector<Ms> at;
};
Received ReceiveFor(Machine& m, std::uint16_t base, Ms ms) {
  Received r;
  Ms end = m.Now() + ms;
  while (m.WaitUntil(end, [&] { return (m.bus.In8(base + 5) & 0x01) != 0; })) {
    r.bytes.push_back(static_cast<char>(m.bus.In8(base)));
    r.at.push_back(m.Now());
  }
  return r;
}

TEST(Uart8250, BytesArriveAtTheBaudRate) {
  struct Case { std::uint16_t divisor; std::size_t perSecond; };
  for (Case c : {Case{12, 960}, Case{48, 240}, Case{1, 11520}}) {
    SCOPED_TRACE(c.divisor);
    auto m = MakeTestMachine();
    ScriptedLine& line = AttachScriptedLine(*m, 1);
    SetUp8N1(*m, kCom2, c.divisor);
    line.Deliver(std::string(20000, 'x'));
    Received r = ReceiveFor(*m, kCom2, 1000);
    EXPECT_NEAR(static_cast<double>(r.bytes.size()), static_cast<double>(c.perSecond),
                c.perSecond / 100.0 + 2);
  }
}

TEST(Uart8250, SlowLineKeepsTenBitTimesBetweenBytes) {
  auto m = MakeTestMachine();
  ScriptedLine& line = AttachScriptedLine(*m, 1);
  SetUp8N1(*m, kCom2, 96);  // 1200 baud: 8.33 ms a byte
  line.Deliver("0123456789");
  line.DeliverAt(500, "later");
  Received r = ReceiveFor(*m, kCom2, 1000);
  ASSERT_EQ(r.bytes, "0123456789later");
  for (std::size_t i = 1; i < r.at.size(); ++i) EXPECT_GE(r.at[i] - r.at[i - 1], 8) << i;
  EXPECT_EQ(r.at[10], 500);  // after silence, the first byte comes as soon as it is there
}

TEST(Uart8250, UnreadByteHoldsBackTheLineAndTheHostIsReadInBoundedChunks) {
  auto m = MakeTestMachine();
  ScriptedLine& line = AttachScriptedLine(*m, 1);
  line.Deliver(std::string(10000, 'y'));
  m->WaitMs(1000);
  EXPECT_EQ(line.Pending(), 10000u - 4096u);
  EXPECT_TRUE(m->bus.In8(kCom2 + 5) & 0x01);
  EXPECT_FALSE(m->Com(1).NextDue(m->Now()).has_value());  // nothing to do until RBR is read
  EXPECT_TRUE(m->Idle());
}

struct Collector {
  Machine* m;
  std::string got;
  std::vector<Ms> at;
  static void Handler(void* self) {
    auto* c = static_cast<Collector*>(self);
    c->got.push_back(static_cast<char>(c->m->bus.In8(0x2F8)));
    c->at.push_back(c->m->Now());
    c->m->bus.Out8(0x20, 0x20);
  }
  void Install() {
    m->vectors.Set(0x0B, {&Collector::Handler, this});
    m->bus.Out8(kCom2 + 1, 0x01);
    m->bus.Out8(kCom2 + 4, 0x0B);
    m->bus.Out8(0x21, m->bus.In8(0x21) & 0xE7);
  }
};

TEST(Uart8250, ReceiveInterruptHandlerGetsEveryByteInOrder) {
  auto m = MakeTestMachine();
  ScriptedLine& line = AttachScriptedLine(*m, 1);
  SetUp8N1(*m, kCom2, 12);
  std::string text;
  for (int i = 0; i < 5000; ++i) text.push_back(static_cast<char>(i * 7));
  line.Deliver(text);
  Collector c{m.get(), {}, {}};
  c.Install();
  m->WaitUntil(10000, [&] { return c.got.size() == text.size(); });
  EXPECT_EQ(c.got, text);
  EXPECT_NEAR(static_cast<double>(m->Now()), 5000 / 0.96, 60);
}

// Something that happens at given moments (a key, a deadline of the program).
class Moments : public EventSource {
public:
  explicit Moments(std::vector<Ms> at) : at_(std::move(at)) {}
  void Gather(Machine& m) override {
    while (next_ < at_.size() && m.Now() >= at_[next_]) ++next_;
  }
  std::optional<Ms> NextDue(Ms) const override {
    return next_ < at_.size() ? std::optional<Ms>(at_[next_]) : std::nullopt;
  }
  std::size_t passed() const { return next_; }

private:
  std::vector<Ms> at_;
  std::size_t next_ = 0;
};

// A stream the handler takes is handed over once a frame, not once a byte: each byte no earlier
// than the wire carries it and at most a frame later, and whenever the program looks (here: at
// something due in the middle of a frame) every byte that has become due is there.
TEST(Uart8250, AStreamTakenByTheHandlerIsHandedOverOnceAFrameAtTheWiresPace) {
  auto m = MakeTestMachine();
  ScriptedLine& line = AttachScriptedLine(*m, 1);
  SetUp8N1(*m, kCom2, 12);  // 9600 baud: 1.0417 ms a byte
  std::string text;
  for (int i = 0; i < 2000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  line.DeliverAt(100, text);
  Collector c{m.get(), {}, {}};
  c.Install();
  Moments midFrame({507, 1203, 1777});
  m->AddSource(&midFrame);
  const double byteMs = 10.0 * 12 * 1000 / Uart8250::kClockHz;
  auto dueBy = [&](Ms t) {
    return static_cast<std::size_t>(static_cast<double>(t - 100) / byteMs) + 1;
  };
  for (std::size_t k = 1; k <= 3; ++k) {
    ASSERT_TRUE(m->WaitUntil(10000, [&] { return midFrame.passed() == k; }));
    EXPECT_EQ(c.got.size(), dueBy(m->Now())) << "at " << m->Now();
  }
  m->WaitUntil(10000, [&] { return c.got.size() == text.size(); });
  m->RemoveSource(&midFrame);
  ASSERT_EQ(c.got, text);
  std::set<Ms> wakes(c.at.begin(), c.at.end());
  for (std::size_t i = 0; i < text.size(); ++i) {
    double modelled = 100 + static_cast<double>(i) * byteMs;
    ASSERT_GE(static_cast<double>(c.at[i]), modelled - 1e-6) << i;
    ASSERT_LE(static_cast<double>(c.at[i]), modelled + static_cast<double>(kFrameMs)) << i;
  }
  EXPECT_LE(wakes.size(), static_cast<std::size_t>(2000 * byteMs / kFrameMs) + 3 + 3);
}

}  // namespace
}  // namespace pc
