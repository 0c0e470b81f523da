/*
 * Checks the telnet session without a connection, by feeding it byte strings and comparing the
 * data and the replies that come out. Feed plays the host's reads and Replies empties the outgoing
 * text, so each comparison covers just what was added since the last one. The tests go through
 * negotiation, split sequences, subnegotiations and the treatment of CR and IAC before and after
 * binary is agreed.
 */
#include "platform/host/lines/telnet_session.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace pc::host {
namespace {

// Takes ints so that codes above 127 and embedded zeros can be listed beside characters; a plain
// string literal would end at the first zero.
std::string Bytes(std::initializer_list<int> codes) {
  std::string s;
  for (int c : codes) s.push_back(static_cast<char>(c));
  return s;
}

constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240, NOP = 241;
constexpr int BINARY = 0, ECHO = 1, SGA = 3, STATUS = 5, TTYPE = 24, NAWS = 31;

// Feeds the pieces one by one, as separate reads; returns the data.
std::string Feed(TelnetSession& t, std::initializer_list<std::string> pieces) {
  std::string data;
  for (const std::string& p : pieces) {
    // As large as the input, the room Receive asks for; the data can be shorter, hence the cut to
    // n.
    std::string out(p.size(), '\0');
    std::size_t n = t.Receive(reinterpret_cast<const std::uint8_t*>(p.data()), p.size(),
                              reinterpret_cast<std::uint8_t*>(out.data()));
    data += out.substr(0, n);
  }
  return data;
}

std::string Replies(TelnetSession& t) {
  std::string r = t.Outgoing();
  t.Outgoing().clear();
  return r;
}

TEST(TelnetSession, NegotiatesAsAClientForTheDosConsole) {
  TelnetSession t;
  t.Start();
  EXPECT_EQ(Replies(t), Bytes({IAC, WILL, BINARY, IAC, DO, BINARY, IAC, DO, SGA}));
  struct Case { std::string from; std::string reply; };
  // The cases share one session and their order matters: the terminal-type request is answered
  // because the case before it switched TTYPE on, and WONT ECHO gets a DONT because ECHO was on.
  const Case cases[] = {
      {Bytes({IAC, DO, BINARY, IAC, WILL, BINARY, IAC, WILL, SGA}), ""},  // answers to ours
      {Bytes({IAC, WILL, ECHO}), Bytes({IAC, DO, ECHO})},
      {Bytes({IAC, WILL, ECHO}), ""},  // no change: no answer, no loop
      {Bytes({IAC, DO, ECHO}), Bytes({IAC, WONT, ECHO})},
      {Bytes({IAC, WILL, STATUS, IAC, DO, STATUS}), Bytes({IAC, DONT, STATUS, IAC, WONT, STATUS})},
      {Bytes({IAC, DO, TTYPE}), Bytes({IAC, WILL, TTYPE})},
      {Bytes({IAC, SB, TTYPE, 1, IAC, SE}), Bytes({IAC, SB, TTYPE, 0, 'A', 'N', 'S', 'I', IAC, SE})},
      {Bytes({IAC, DO, NAWS}), Bytes({IAC, WILL, NAWS, IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE})},
      {Bytes({IAC, WONT, ECHO}), Bytes({IAC, DONT, ECHO})},
      {Bytes({IAC, DONT, NAWS}), Bytes({IAC, WONT, NAWS})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Feed(t, {c.from}), "");
    EXPECT_EQ(Replies(t), c.reply);
  }
}

TEST(TelnetSession, SequencesSplitAnywhereAndDataFF) {
  TelnetSession t;
  // IAC NOP leaves nothing behind, and the four IACs after it are two data bytes of 255.
  std::string whole = Bytes({'A', IAC, IAC, 'B', IAC, DO, TTYPE, 'C', IAC, SB, TTYPE, 1, IAC, SE, 'D',
                             IAC, NOP, IAC, IAC, IAC, IAC, 'E'});
  std::string expectedData = Bytes({'A', IAC, 'B', 'C', 'D', IAC, IAC, 'E'});
  // Every byte on its own read gives the same as the whole at once.
  std::string data;
  for (char c : whole) data += Feed(t, {std::string(1, c)});
  EXPECT_EQ(data, expectedData);
  std::string replies = Replies(t);
  // A fresh session, since the first has already enabled TTYPE and would not answer the DO again.
  TelnetSession whole1;
  EXPECT_EQ(Feed(whole1, {whole}), expectedData);
  EXPECT_EQ(Replies(whole1), replies);
  EXPECT_EQ(replies, Bytes({IAC, WILL, TTYPE, IAC, SB, TTYPE, 0, 'A', 'N', 'S', 'I', IAC, SE}));
}

TEST(TelnetSession, SubnegotiationsNeverLeakAndOnlyIacIsQuiet) {
  TelnetSession t;
  // The doubled IAC near the end belongs to the subnegotiation and must not end it; only IAC SE
  // does.
  std::string longSub = Bytes({IAC, SB, 99}) + std::string(100000, 'x') + Bytes({IAC, IAC, IAC, SE});
  EXPECT_EQ(Feed(t, {longSub, "after"}), "after");
  std::string iacs(10001, static_cast<char>(IAC));  // 5000 doubled, one waiting for its partner
  EXPECT_EQ(Feed(t, {iacs}), std::string(5000, static_cast<char>(IAC)));
  EXPECT_EQ(Feed(t, {Bytes({IAC, 'z'})}), "\xffz");  // the waiting IAC and this one: data
  EXPECT_EQ(Replies(t), "");
  // A subnegotiation cut short by another command ends there; that command still counts.
  EXPECT_EQ(Feed(t, {Bytes({IAC, SB, TTYPE, 1, IAC, DO, NAWS, 'q'})}), "q");
  // Only the window option is answered: TTYPE was never agreed in this session, so the request
  // that was cut short gets no "ANSI".
  EXPECT_EQ(Replies(t), Bytes({IAC, WILL, NAWS, IAC, SB, NAWS, 0, 80, 0, 25, IAC, SE}));
}

TEST(TelnetSession, SendingDoublesIacAndKeepsCrApartUntilBinary) {
  TelnetSession t;
  std::string data = Bytes({'a', IAC, '\r', 'b'});
  // Start has not been called yet, so neither side is binary and CR needs its NUL.
  t.Send(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  EXPECT_EQ(Replies(t), Bytes({'a', IAC, IAC, '\r', 0, 'b'}));
  EXPECT_EQ(Feed(t, {Bytes({'x', '\r', 0, 'y'})}), "x\ry");  // the host's CR NUL

  t.Start();
  Feed(t, {Bytes({IAC, DO, BINARY, IAC, WILL, BINARY})});
  // Throws away the three opening requests, so the next comparison sees only the encoded data.
  Replies(t);
  t.Send(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  EXPECT_EQ(Replies(t), Bytes({'a', IAC, IAC, '\r', 'b'}));
  // With the host now sending binary, a NUL after CR is data and stays.
  EXPECT_EQ(Feed(t, {Bytes({'\r', 0})}), Bytes({'\r', 0}));
}

}  // namespace
}  // namespace pc::host
