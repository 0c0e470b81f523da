/*
 * Drives a HayesModem by hand, with the far end faked and time moving only where a test says so.
 * FakeExchange gives out calls whose Shared state the tests keep, so they can steer a call and
 * still look at it after the modem has let it go. Tests over a table of command lines build a new
 * modem for each row, while the others use the fixture's modem and build on what earlier steps
 * left behind. The last test puts the modem behind a serial port of a whole machine.
 */
#include "platform/host/modem/hayes_modem.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/host/modem/modem_line.h"
#include "platform/machine/machine.h"

namespace pc::host {
namespace {

// A call the test steers: its state, what the far end sends, what reached it.
struct FakeCall final : ModemCall {
  // Owned jointly by the call and the test, so gone can still be read once the modem has destroyed
  // the call.
  struct Shared {
    State state = State::kDialling;
    std::string toPc, fromPc;
    bool held = false;
    bool gone = false;  // the modem let the call go
  };
  explicit FakeCall(std::shared_ptr<Shared> s) : shared(std::move(s)) {}
  ~FakeCall() override { shared->gone = true; }
  State Poll(Ms) override { return shared->state; }
  // Hands each byte out once and returns 0 when nothing is left, which ends the loop in the
  // fixture's Take.
  std::size_t Read(std::uint8_t* buffer, std::size_t n, Ms) override {
    std::size_t k = std::min(n, shared->toPc.size());
    std::copy_n(shared->toPc.data(), k, buffer);
    shared->toPc.erase(0, k);
    return k;
  }
  void Write(const std::uint8_t* bytes, std::size_t n, Ms) override {
    shared->fromPc.append(reinterpret_cast<const char*>(bytes), n);
  }
  void Hold(bool held) override { shared->held = held; }
  std::shared_ptr<Shared> shared;
};

struct FakeExchange final : ModemExchange {
  std::unique_ptr<ModemCall> Dial(const DialTarget& target, Ms) override {
    dialled.push_back(target);
    calls.push_back(std::make_shared<FakeCall::Shared>());
    // The state is copied from answer when the call is dialled. Changing answer later affects new
    // calls; a running one is steered through its own entry in calls.
    calls.back()->state = answer;
    return std::make_unique<FakeCall>(calls.back());
  }
  std::unique_ptr<ModemCall> TakeCaller(Ms) override {
    if (callers.empty()) return nullptr;
    auto call = std::make_unique<FakeCall>(callers.front());
    callers.pop_front();
    return call;
  }
  std::shared_ptr<FakeCall::Shared> Caller() {
    callers.push_back(std::make_shared<FakeCall::Shared>());
    // Has to be set, since a new Shared starts as kDialling and the modem drops a waiting caller
    // that is not connected.
    callers.back()->state = ModemCall::State::kConnected;
    return callers.back();
  }
  ModemCall::State answer = ModemCall::State::kConnected;
  std::vector<DialTarget> dialled;
  std::vector<std::shared_ptr<FakeCall::Shared>> calls;
  std::deque<std::shared_ptr<FakeCall::Shared>> callers;
};

PhoneBook TestBook() {
  std::vector<std::string> faults;
  // 555 has a port of its own and the word telnet; the first entry has neither, and the tests
  // expect port 23 with telnet for it. Faults found in the text are not looked at.
  return PhoneBook::Parse("0123456 bbs.example.org\n555 mail.example.org:2323 telnet\n", faults);
}

class Modem : public ::testing::Test {
protected:
  // Types text at the current moment and returns everything the modem has for the PC.
  std::string Type(std::string_view text) {
    // All characters arrive at the same moment, which makes "+++" quick enough for an escape.
    for (char c : text) modem.Receive(static_cast<std::uint8_t>(c), now);
    return Take();
  }
  std::string Take() {
    std::string out;
    // Smaller than some answers on purpose of the loop: Take is called until it returns nothing,
    // so the pieces join up.
    std::uint8_t buf[64];
    while (std::size_t n = modem.Take(buf, sizeof buf, now)) out.append(reinterpret_cast<char*>(buf), n);
    return out;
  }
  // Dials a number of the book and goes on line; the call's shared state.
  std::shared_ptr<FakeCall::Shared> OnLine() {
    // The echo is switched off so that later comparisons hold results and data alone. The clock
    // does not move here, so a test must let the guard time pass before it types an escape.
    Type("ATE0\r");
    EXPECT_EQ(Type("ATD555\r"), "\r\nCONNECT 9600\r\n");
    return exchange.calls.back();
  }
  FakeExchange exchange;
  HayesModem modem{exchange, TestBook()};
  Ms now = 1000;
};

TEST_F(Modem, ResultCodesInWordsAndDigits) {
  struct Case {
    const char* line;
    ModemCall::State answer;
    Ms wait;
    int baud;
    const char* words;
    const char* digits;
  };
  using S = ModemCall::State;
  // Rows with one dial string differ in the state the call reports or in the speed. The last two
  // show speeds without a digit code of their own, and 300, which is not named in words either.
  const Case cases[] = {
      {"AT", S::kConnected, 0, 9600, "OK", "0"},
      {"ATX9", S::kConnected, 0, 9600, "ERROR", "4"},
      {"ATD0999", S::kConnected, 0, 9600, "NO CARRIER", "3"},  // not in the book
      {"ATDT0123456", S::kRefused, 0, 9600, "BUSY", "7"},
      {"ATDT0123456", S::kUnreachable, 0, 9600, "NO CARRIER", "3"},
      {"ATDT0123456", S::kDialling, 50000, 9600, "NO ANSWER", "8"},
      {"ATDT0123456", S::kConnected, 0, 9600, "CONNECT 9600", "12"},
      {"ATDT0123456", S::kConnected, 0, 2400, "CONNECT 2400", "10"},
      {"ATDT0123456", S::kConnected, 0, 1200, "CONNECT 1200", "5"},
      {"ATDT0123456", S::kConnected, 0, 19200, "CONNECT 19200", "1"},
      {"ATDT0123456", S::kConnected, 0, 300, "CONNECT", "1"},
  };
  for (bool verbose : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.line) + (verbose ? " V1" : " V0"));
      FakeExchange ex;
      ex.answer = c.answer;
      HayesModem m(ex, TestBook());
      m.SetBaud(c.baud);
      std::string typed = std::string(verbose ? "ATE0V1" : "ATE0V0") + "\r" + c.line + "\r";
      for (char ch : typed) m.Receive(static_cast<std::uint8_t>(ch), 0);
      std::uint8_t buf[256];
      // The line was typed at 0 and S7 is 50 by default, so the row that waits 50000 ms lands
      // exactly on the dial deadline, which already counts as passed.
      std::string out(reinterpret_cast<char*>(buf), m.Take(buf, sizeof buf, c.wait));
      if (c.wait > 0) out += std::string(reinterpret_cast<char*>(buf), m.Take(buf, sizeof buf, c.wait));
      // The first line is still echoed with its CR, and the result starts with another one; in
      // digits a result is the code and one CR. The second line shows no echo because E0 has taken
      // effect.
      std::string expected = verbose ? "ATE0V1\r\r\nOK\r\n\r\n" + std::string(c.words) + "\r\n"
                                     : "ATE0V0\r0\r" + std::string(c.digits) + "\r";
      EXPECT_EQ(out, expected);
    }
  }
}

TEST_F(Modem, RegisterBoundsAndAFaultChangesNothing) {
  struct Case { const char* set; bool ok; };
  // Mostly pairs at a bound: the last value accepted and the first one refused.
  const Case cases[] = {
      {"S0=255", true},  {"S0=256", false}, {"S1=0", false},   {"S2=255", true},  {"S2=256", false},
      {"S3=127", true},  {"S3=128", false}, {"S4=127", true},  {"S4=128", false}, {"S5=127", true},
      {"S5=128", false}, {"S7=0", false},   {"S7=1", true},    {"S7=255", true},  {"S7=256", false},
      {"S12=0", true},   {"S12=255", true}, {"S12=256", false}, {"S999=1", false}, {"S6=200", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    HayesModem m(exchange, TestBook());
    for (char ch : "ATE0 " + std::string(c.set) + "\r") m.Receive(static_cast<std::uint8_t>(ch), 0);
    std::uint8_t buf[64];
    std::string out(reinterpret_cast<char*>(buf), m.Take(buf, sizeof buf, 0));
    // The echoed line contains neither word, so a match can come from the result alone.
    EXPECT_NE(out.find(c.ok ? "OK" : "ERROR"), std::string::npos) << out;
  }
  Type("ATE0\r");
  // S0=3 would be valid by itself, but it must not be applied when S7=0 later in the line is
  // refused.
  EXPECT_EQ(Type("ATS0=3S7=0\r"), "\r\nERROR\r\n");
  // S0 still reads 000 after the refused line. Each query gives a text between its own line ends,
  // and one OK closes the line.
  EXPECT_EQ(Type("ATS0?S7?S12?\r"), "\r\n000\r\n\r\n050\r\n\r\n050\r\n\r\nOK\r\n");
  EXPECT_EQ(Type("ATS7=9 S7?\r"), "\r\n009\r\n\r\nOK\r\n");
  EXPECT_EQ(Type("ATS7=\r"), "\r\nERROR\r\n");  // no value counts as 0, below the bound
}

TEST_F(Modem, CommandLineForms) {
  struct Case { const char* typed; const char* answer; };
  // The echo is on, so each answer begins with what was typed. In the row ending in CR LF the LF
  // is echoed after the result, because the CR had already run the line.
  const Case cases[] = {
      {"at\r", "at\r\r\nOK\r\n"},
      {"a t e 1 v 1\r\n", "a t e 1 v 1\r\r\nOK\r\n\n"},
      {"AT&F&C1&D2&K3X4M1L2B0\\N3&W\r", "AT&F&C1&D2&K3X4M1L2B0\\N3&W\r\r\nOK\r\n"},
      {"ATI\r", "ATI\r\r\n9600\r\n\r\nOK\r\n"},
      {"ATI8\r", "ATI8\r\r\nERROR\r\n"},
      {"ATX\bZ\r", "ATX\bZ\r\r\nOK\r\n"},  // backspace takes the X back
      {"hello\r", "hello\r\r\nERROR\r\n"},
      {"A\r", "A\r\r\nERROR\r\n"},
      {"\r", "\r"},
      {"AT\x01\xff\x80\r", "AT\x01\xff\x80\r\r\nERROR\r\n"},
      {"ATE2\r", "ATE2\r\r\nERROR\r\n"},
      {"AT&Q\r", "AT&Q\r\r\nERROR\r\n"},
      {"AT&\r", "AT&\r\r\nERROR\r\n"},
      {"ATD\r", "ATD\r\r\nERROR\r\n"},
      {"ATDbad!name\r", "ATDbad!name\r\r\nERROR\r\n"},
      {"ATDhost:99999\r", "ATDhost:99999\r\r\nERROR\r\n"},
      {"ATO\r", "ATO\r\r\nNO CARRIER\r\n"},
      {"ATA\r", "ATA\r\r\nNO CARRIER\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FakeExchange ex;
    HayesModem m(ex, TestBook());
    std::string out;
    for (char ch : std::string_view(c.typed)) m.Receive(static_cast<std::uint8_t>(ch), 0);
    std::uint8_t buf[512];
    out.assign(reinterpret_cast<char*>(buf), m.Take(buf, sizeof buf, 0));
    EXPECT_EQ(out, c.answer);
    // No row may place a call, including those whose dial string is empty, malformed or has a port
    // out of range.
    EXPECT_TRUE(ex.dialled.empty());
  }
}

TEST_F(Modem, InformationAsCommonModemsGiveIt) {
  struct Case { const char* typed; const char* answer; };
  // In the row with X3 and &C0 the listing comes last in the same line and already shows both, as
  // commands run from left to right. The register list breaks after eight of its eleven entries.
  const Case cases[] = {
      {"ATI0\r", "9600"},
      {"ATI1\r", "107"},
      {"ATI2\r", "OK"},
      {"ATI3\r", "PC-Modem ueber TCP/IP Version 1.0"},
      {"ATI4\r", "B0 E0 L2 M1 Q0 V1 X4 &C1 &D2 &K3 \\N3"},
      {"ATX3&C0I4\r", "B0 E0 L2 M1 Q0 V1 X3 &C0 &D2 &K3 \\N3"},  // the settings as set
      {"ATI5\r", "49"},
      {"ATI6\r", "Software-Datenpumpe TCP/IP"},
      {"ATI7\r", "Telefonbuch\r\nTelnet\r\nAnrufannahme (listen=)"},
      {"ATS7=30&V\r", "ACTIVE PROFILE:\r\nB0 E0 L2 M1 Q0 V1 X4 &C1 &D2 &K3 \\N3\r\n"
                      "S00:000 S01:000 S02:043 S03:013 S04:010 S05:008 S06:002 S07:030\r\n"
                      "S08:002 S10:014 S12:050"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HayesModem m(exchange, TestBook());
    for (char ch : "ATE0\r" + std::string(c.typed)) m.Receive(static_cast<std::uint8_t>(ch), 0);
    std::uint8_t buf[512];
    std::string out(reinterpret_cast<char*>(buf), m.Take(buf, sizeof buf, 0));
    // The echo of the first line and its OK, then the text between line ends, then the OK of the
    // tested line.
    EXPECT_EQ(out, "ATE0\r\r\nOK\r\n\r\n" + std::string(c.answer) + "\r\n\r\nOK\r\n");
  }
}

TEST_F(Modem, LineEndsAtS3WhateverS4Holds) {
  // The steps build on each other, each ending its line with the S3 that the one before has left.
  EXPECT_EQ(Type("ATE0S3=10\r"), "ATE0S3=10\r\n\nOK\n\n");  // the result already with the new S3
  EXPECT_EQ(Type("AT\n"), "\n\nOK\n\n");  // S3 = S4 = LF: the line still ends
  // S3 is still 10, so LF ends this line, while its OK already uses the new S4 of 13.
  EXPECT_EQ(Type("ATS4=13\n"), "\n\rOK\n\r");
  EXPECT_EQ(Type("AT\r\n"), "\n\rOK\n\r");  // swapped: LF ends, CR ignored
  // Ended by LF under the old S3, but answered with CR LF, since the reset runs before the result
  // goes out.
  EXPECT_EQ(Type("ATZ\n"), "\r\nOK\r\n");
  EXPECT_EQ(Type("AT\r"), "AT\r\r\nOK\r\n");  // after ATZ the echo and the registers are back
}

TEST_F(Modem, ASemicolonDialsAndHoldsTheCallInCommandMode) {
  Type("ATE0\r");
  // The fake call is connected as soon as it is dialled, so the result comes within the same line;
  // the semicolon turns CONNECT into OK.
  EXPECT_EQ(Type("ATDT555;\r"), "\r\nOK\r\n");
  ASSERT_EQ(exchange.dialled.size(), 1u);
  EXPECT_EQ(exchange.dialled[0], (DialTarget{"mail.example.org", 2323, true}));
  auto call = exchange.calls.back();
  EXPECT_TRUE(call->held);
  EXPECT_TRUE(modem.Carrier());
  EXPECT_FALSE(modem.OnLine());
  call->toPc = "welcome";
  EXPECT_EQ(Type("AT\r"), "\r\nOK\r\n");  // held: the far end's bytes wait
  // The bytes kept back during the hold follow the result, as Take reads the far end after the
  // modem's own output.
  EXPECT_EQ(Type("ATO\r"), "\r\nCONNECT 9600\r\nwelcome");
  EXPECT_FALSE(call->held);

  EXPECT_EQ(Type("ATDbbs.example.org:23;\r"), "");  // on line: data, not a command
  call->fromPc.clear();
  // The typed text above was data and restarted the guard time, so a full second must pass before
  // the escape.
  now += 1000;
  Type("+++");
  now += 1000;
  EXPECT_EQ(Take(), "\r\nOK\r\n");
  EXPECT_EQ(Type("ATH\r"), "\r\nOK\r\n");
  EXPECT_TRUE(call->gone);
  EXPECT_FALSE(modem.Carrier());

  EXPECT_EQ(Type("ATDbbs.example.org:23;\r"), "\r\nOK\r\n");  // a name too
  EXPECT_EQ(exchange.dialled.back(), (DialTarget{"bbs.example.org", 23, true}));
  // Needed before the next dial: with a call still held, ATD gives ERROR.
  EXPECT_EQ(Type("ATH\r"), "\r\nOK\r\n");
  exchange.answer = ModemCall::State::kRefused;
  EXPECT_EQ(Type("ATD555;\r"), "\r\nBUSY\r\n");  // a call that fails says so as any dial
}

TEST_F(Modem, EchoQuietRepeatAndReset) {
  EXPECT_EQ(Type("ATE0\r"), "ATE0\r\r\nOK\r\n");
  EXPECT_EQ(Type("ATS0=2\r"), "\r\nOK\r\n");
  // Repeats the line that set S0.
  EXPECT_EQ(Type("A/"), "\r\nOK\r\n");  // at once, no CR needed
  // Silent itself, because quiet is already on when the line's OK is due.
  EXPECT_EQ(Type("ATQ1\r"), "");
  EXPECT_EQ(Type("ATX9\r"), "");
  EXPECT_EQ(Type("ATZ\r"), "\r\nOK\r\n");  // results back (the echo after this line), registers too
  EXPECT_EQ(Type("ATS0?\r"), "ATS0?\r\r\n000\r\n\r\nOK\r\n");
}

TEST_F(Modem, OverlongLinesAndGarbageAreErrors) {
  // 1004 characters, well over the 255 kept; the rest is echoed but dropped, and ERROR waits for
  // the CR.
  std::string dial = "ATDT" + std::string(1000, '1') + "\r";
  std::string out = Type(dial);
  EXPECT_TRUE(out.ends_with(std::string(1000, '1') + "\r\r\nERROR\r\n")) << out.substr(out.size() - 20);
  EXPECT_TRUE(exchange.dialled.empty());
  std::string garbage;
  // 37 is odd, so i * 37 modulo 256 runs through all 256 values, 16 times over 4096 steps. 13 is
  // replaced by 0, as a CR inside would end the line early.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 37) % 256 == 13 ? 0 : (i * 37) % 256));
  Type("ATE0\r");
  EXPECT_EQ(Type(garbage + "\r"), "\r\nERROR\r\n");
  // The mark for an overlong line was cleared with its ERROR, so the next line runs normally.
  EXPECT_EQ(Type("AT\r"), "\r\nOK\r\n");
}

TEST_F(Modem, NumbersGoThroughTheBookNamesAsTheyStand) {
  struct Case { const char* dial; DialTarget target; };
  // Separators and brackets fall out of a number, so 0123-456 and (0123)456 both find the entry
  // 0123456. Names keep their case. In these rows a dialled port 23 means telnet and other ports
  // do not, while 555 takes telnet from its book entry.
  const Case cases[] = {
      {"ATDT 0123-456,W;\r", {"bbs.example.org", 23, true}},
      {"ATDP(0123)456\r", {"bbs.example.org", 23, true}},
      {"ATD555\r", {"mail.example.org", 2323, true}},
      {"ATDT bbs.Example.org\r", {"bbs.Example.org", 23, true}},
      {"atdtelnet.example.org:2323\r", {"elnet.example.org", 2323, false}},  // a leading T is tone
      {"ATDT127.0.0.1:4000\r", {"127.0.0.1", 4000, false}},
      {"ATD[::1]:23\r", {"::1", 23, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dial);
    FakeExchange ex;
    HayesModem m(ex, TestBook());
    for (char ch : std::string_view(c.dial)) m.Receive(static_cast<std::uint8_t>(ch), 0);
    // Stops the test here if nothing was dialled, since the next line reads the first entry.
    ASSERT_EQ(ex.dialled.size(), 1u);
    EXPECT_EQ(ex.dialled[0], c.target);
  }
}

TEST_F(Modem, EscapeNeedsTheGuardTimeBeforeAndAfter) {
  auto call = OnLine();
  // S12 is 50 by default, which makes a guard time of 1000 ms; exactly that much silence is
  // enough.
  now += 1000;
  Type("+++");
  // One millisecond short: the three characters are still held back and neither a result nor data
  // appears.
  now += 999;
  EXPECT_EQ(Take(), "");
  EXPECT_FALSE(call->held);
  now += 1;
  EXPECT_EQ(Take(), "\r\nOK\r\n");
  EXPECT_TRUE(call->held);
  EXPECT_TRUE(modem.Carrier());
  // The characters of a completed escape are dropped and not sent to the far end.
  EXPECT_EQ(call->fromPc, "");
  call->toPc = "waits";
  EXPECT_EQ(Type("ATO\r"), "\r\nCONNECT 9600\r\nwaits");
  EXPECT_FALSE(call->held);
}

TEST_F(Modem, DataThatMerelyContainsTheEscapeStaysData) {
  auto call = OnLine();
  // The pause comes before the typed text. In the third row the first + is released as data during
  // the 1200 ms, so the second starts a new escape that reaches two characters and not three.
  struct Step { Ms pause; const char* typed; };
  // Each row: no escape. The held characters reach the far end in order.
  const std::vector<std::vector<Step>> runs = {
      {{1000, "a+++b"}},                    // no guard time before
      {{1000, "+++"}, {500, "x"}},          // a byte inside the guard time after
      {{1000, "+"}, {1200, "+"}, {0, "+"}},  // too slow between the first two
      {{1000, "++++"}},                     // four
      {{1000, "++"}, {2000, "y"}},          // two, then nothing
  };
  // Grows over all runs, because they share one call and its fromPc is compared once at the end.
  std::string expected;
  for (const auto& run : runs) {
    for (const Step& s : run) {
      now += s.pause;
      expected += s.typed;
      EXPECT_EQ(Type(s.typed), "");
    }
    // Releases what is still held and also gives the next run its silence before the first
    // character.
    now += 2000;
    EXPECT_EQ(Take(), "");
    EXPECT_FALSE(call->held);
  }
  EXPECT_EQ(call->fromPc, expected);
}

TEST_F(Modem, EscapeCharacterAndGuardTimeFollowTheRegisters) {
  // 35 is the character #, and S12=10 shortens the guard time to 200 ms.
  Type("ATE0S2=35S12=10\r");
  auto call = OnLine();
  now += 200;
  Type("###");
  now += 200;
  EXPECT_EQ(Take(), "\r\nOK\r\n");
  call->fromPc.clear();
  // The digit 0 sets S12, the letter O after it goes back on line.
  EXPECT_EQ(Type("ATS12=0O\r"), "\r\nCONNECT 9600\r\n");
  EXPECT_EQ(Type("###"), "\r\nOK\r\n");  // S12=0: three in a row escape at once, and went on as data
  EXPECT_EQ(call->fromPc, "###");
  // The guard time is back as well, so the missing escape below is due to S2 alone.
  EXPECT_EQ(Type("ATS2=200S12=50O\r"), "\r\nCONNECT 9600\r\n");  // above 127: no escape
  now += 2000;
  // 0xc8 is 200, the value just put into S2.
  Type("\xc8\xc8\xc8");
  now += 2000;
  EXPECT_EQ(Take(), "");
  EXPECT_EQ(call->fromPc, "###\xc8\xc8\xc8");
}

TEST_F(Modem, HangingUpByCommandByDtrAndByTheFarEnd) {
  // Raised first, because a hang-up needs DTR to fall from on to off.
  modem.SetDtr(true, now);
  auto call = OnLine();
  now += 1000;
  Type("+++");
  now += 1000;
  // Lets the modem see that the guard time is over; without this call ATH would be typed while the
  // escape is still pending.
  Take();
  EXPECT_EQ(Type("ATH\r"), "\r\nOK\r\n");
  EXPECT_TRUE(call->gone);
  EXPECT_FALSE(modem.Carrier());

  call = OnLine();
  modem.SetDtr(false, now);
  EXPECT_EQ(Take(), "\r\nNO CARRIER\r\n");
  EXPECT_TRUE(call->gone);
  modem.SetDtr(true, now);

  call = OnLine();
  call->toPc = "bye";
  // Take polls the call before it reads, so the ended state wins over the bytes still waiting.
  call->state = ModemCall::State::kEnded;
  EXPECT_EQ(Take(), "\r\nNO CARRIER\r\n");  // what it said last is lost with the carrier
  EXPECT_FALSE(modem.Carrier());
  EXPECT_EQ(Type("AT\r"), "\r\nOK\r\n");
}

TEST_F(Modem, ADialIsCancelledByDtrOrAKeyAndTimesOutAfterS7) {
  // Calls now stay undecided until the test changes their state.
  exchange.answer = ModemCall::State::kDialling;
  modem.SetDtr(true, now);
  Type("ATE0\r");
  EXPECT_EQ(Type("ATD555\r"), "");
  // The deadline from the default S7 of 50 is the one thing pending.
  EXPECT_EQ(modem.NextDue(now), now + 50000);
  modem.SetDtr(false, now + 10);
  EXPECT_EQ(Take(), "\r\nNO CARRIER\r\n");
  EXPECT_TRUE(exchange.calls.back()->gone);

  EXPECT_EQ(Type("ATD555\r\n"), "");  // the LF after the CR does not cancel
  // The key is used up by cancelling. Were it kept, the next line would start with x and be an
  // ERROR.
  EXPECT_EQ(Type("x"), "\r\nNO CARRIER\r\n");
  EXPECT_TRUE(exchange.calls.back()->gone);

  EXPECT_EQ(Type("ATS7=3D555\r"), "");
  // One millisecond before the deadline that S7=3 sets at 3000.
  now += 2999;
  EXPECT_EQ(Take(), "");
  exchange.calls.back()->state = ModemCall::State::kConnected;  // connects in time
  EXPECT_EQ(Take(), "\r\nCONNECT 9600\r\n");
}

TEST_F(Modem, AnsweringRingsEverySixSecondsAndTurnsAwayASecondCaller) {
  Type("ATE0\r");
  auto first = exchange.Caller();
  // The first ring comes with the first look at the queue, without waiting for a period.
  EXPECT_EQ(Take(), "\r\nRING\r\n");
  EXPECT_TRUE(modem.Ringing(now));
  EXPECT_FALSE(modem.Ringing(now + HayesModem::kRingOnMs));
  auto second = exchange.Caller();
  now += HayesModem::kRingPeriodMs;
  EXPECT_EQ(Take(), "\r\nRING\r\n");
  // Taken from the queue while the first caller still rings, and dropped at once; the ring count
  // below belongs to the first caller alone.
  EXPECT_TRUE(second->gone);
  EXPECT_EQ(Type("ATS1?\r"), "\r\n002\r\n\r\nOK\r\n");
  EXPECT_EQ(Type("ATS1=0\r"), "\r\nERROR\r\n");
  EXPECT_EQ(Type("ATA\r"), "\r\nCONNECT 9600\r\n");
  first->toPc = "hello";
  EXPECT_EQ(Take(), "hello");
  Type("hi");
  EXPECT_EQ(first->fromPc, "hi");
  auto third = exchange.Caller();  // while on line
  // Callers are fetched when the modem is called, so this step is what turns the third one away.
  Take();
  EXPECT_TRUE(third->gone);
}

TEST_F(Modem, AutoAnswerAfterS0RingsAndACallerWhoGivesUp) {
  Type("ATE0S0=2\r");
  auto caller = exchange.Caller();
  EXPECT_EQ(Take(), "\r\nRING\r\n");
  now += HayesModem::kRingPeriodMs;
  // The second ring reaches S0=2, so RING and CONNECT come out together.
  EXPECT_EQ(Take(), "\r\nRING\r\n\r\nCONNECT 9600\r\n");
  caller->state = ModemCall::State::kEnded;
  EXPECT_EQ(Take(), "\r\nNO CARRIER\r\n");

  // Switches automatic answering off again, so that the next caller can ring and give up.
  Type("ATS0=0\r");
  Take();
  auto quitter = exchange.Caller();
  EXPECT_EQ(Take(), "\r\nRING\r\n");
  quitter->state = ModemCall::State::kEnded;
  // The next ring would be due now, but the caller is polled first and found gone, so no RING
  // comes.
  now += HayesModem::kRingPeriodMs;
  EXPECT_EQ(Take(), "");
  EXPECT_TRUE(quitter->gone);
  EXPECT_EQ(Type("ATA\r"), "\r\nNO CARRIER\r\n");
}

// The modem's lines as the program sees them in the UART's modem status register.
TEST(ModemThroughUart, RingIndicatorAndCarrierDetectInTheMsr) {
  auto m = MakeTestMachine();
  auto exchange = std::make_unique<FakeExchange>();
  // Taken before the pointer is moved into the line; the object itself stays where it is, so the
  // test can still add callers.
  FakeExchange& ex = *exchange;
  m->SetComLine(1, std::make_unique<ModemLine>(m->clock(), std::move(exchange), TestBook()));
  // 0x2F8 is the base port of COM2, and offset 6 is the modem status register.
  constexpr std::uint16_t kMsr = 0x2F8 + 6;
  // Ring indicator and carrier detect are levels. The trailing-edge bit records that the ring
  // indicator went off since the last read.
  constexpr std::uint8_t kRi = 0x40, kDcd = 0x80, kTrailingRi = 0x04;
  EXPECT_EQ(m->bus.In8(kMsr) & (kRi | kDcd), 0);
  ex.Caller();
  // Gives the machine time to run the line, which takes the caller and rings.
  m->WaitMs(10);
  EXPECT_EQ(m->bus.In8(kMsr) & (kRi | kDcd), kRi);
  // With the 10 ms before, this passes the end of the ring: the level is off and the trailing edge
  // is set.
  m->WaitMs(HayesModem::kRingOnMs);
  EXPECT_EQ(m->bus.In8(kMsr) & (kRi | kDcd | kTrailingRi), kTrailingRi);
  for (char c : std::string_view("ATA\r")) m->bus.Out8(0x2F8, static_cast<std::uint8_t>(c));
  EXPECT_EQ(m->bus.In8(kMsr) & (kRi | kDcd), kDcd);
}

}  // namespace
}  // namespace pc::host
